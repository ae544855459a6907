/*
 * Runs a Backend inside the test process over a temporary folder tree and checks its answers,
 * mostly through real HTTP requests on the loopback address. The fixture starts a backend for each
 * test and keeps one client on its port, while a few tests call a Backend's methods directly
 * without starting it. Scenario, clock offset and faults are state held by the backend: a POST to
 * a /dev path changes them and they last until changed again, so the order of posts within a test
 * matters. Collected events are checked by reading their file back from disk.
 */
#include "vestara-server/Backend.h"

#include <poll.h>

#include <atomic>
#include <chrono>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "ServerTestSupport.h"

namespace vestara::server {
namespace {

using testing::FixtureOptions;
using testing::ReadText;
using testing::TempDir;
using testing::WriteText;
using nlohmann::json;

// The scenario epoch in Unix seconds, from which the fixture's event dates are counted: the first
// event of the full scenario starts one day (86400 seconds) before it and ends three days after.
constexpr int64_t kT0 = 1740823200;

// Members are destroyed in reverse order, so the client goes first, then the backend, and the
// folder the backend reads from goes last.
class BackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        BackendOptions o = FixtureOptions(dir_);
        o.collectFile = CollectFile();
        StartWith(std::move(o));
    }
    // Lies beside the tree folder, not in it, which keeps the collected events apart from the
    // served files.
    std::filesystem::path CollectFile() const { return dir_.Path() / "events/collected.jsonl"; }

    // Called by SetUp, and again by a test that needs other options. The new Backend is built
    // before the assignment destroys the old one, so a caller that replaces a running backend
    // stops it first. The port is read only after Start has succeeded.
    void StartWith(BackendOptions o) {
        backend_ = std::make_unique<Backend>(std::move(o));
        ASSERT_GT(backend_->Start(), 0);
        client_ = std::make_unique<httplib::Client>("127.0.0.1", backend_->Port());
        client_->set_read_timeout(10);
    }

    // The result is empty when no answer came at all, which is different from an error status;
    // reading the status of an empty result is not allowed, hence the checks on the result itself
    // in the tests.
    httplib::Result Get(const std::string& path) { return client_->Get(path.c_str()); }
    httplib::Result Post(const std::string& path, const std::string& body) {
        return client_->Post(path.c_str(), body, "application/json");
    }
    // The mode stays in force until another one is set for the endpoint. A failed assertion here
    // ends only this helper, and the calling test runs on.
    void Fault(const std::string& endpoint, const std::string& mode) {
        auto r = Post("/dev/fault", json{{"endpoint", endpoint}, {"mode", mode}}.dump());
        ASSERT_TRUE(r);
        ASSERT_EQ(r->status, 200) << endpoint << " " << mode;
    }

    TempDir dir_;
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<httplib::Client> client_;
};

TEST_F(BackendTest, ContentTextsAndPictures) {
    auto topics = Get("/export/topics.json");
    ASSERT_TRUE(topics);
    EXPECT_EQ(topics->status, 200);
    EXPECT_EQ(topics->get_header_value("Content-Type"), "application/json");
    // Compared byte for byte with the source data, so the server may not reformat the JSON it
    // passes on.
    EXPECT_EQ(topics->body, ReadText(testing::DataDir() / "tree/export/topics.json"));

    auto picture = Get("/cdn/uploads/item/90001.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(picture->body, ReadText(testing::DataDir() / "tree/cdn/uploads/item/90001.png"));

    // Folders are answered like files that do not exist, with an empty body and no listing.
    for (const char* missing : {"/export/topic_99.json", "/cdn/uploads/item/none.png", "/export/", "/cdn/uploads",
                                "/nothing"}) {
        auto r = Get(missing);
        ASSERT_TRUE(r) << missing;
        EXPECT_EQ(r->status, 404) << missing;
        EXPECT_EQ(r->body, "") << missing;
    }
}

// A page served from another origin (the browser build) may read the answers and send events.
TEST_F(BackendTest, AnswersAreOpenToPagesOfOtherOrigins) {
    // The last path has no answer of its own, which shows that the header is on a 404 too.
    for (const char* path : {"/export/topics.json", "/api/ip", "/nothing"}) {
        auto r = Get(path);
        ASSERT_TRUE(r) << path;
        EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), "*") << path;
    }
    // A browser sends this OPTIONS request by itself before posting JSON to another origin, and
    // withholds the post unless Content-Type is among the allowed headers.
    auto preflight = client_->Options("/collect");
    ASSERT_TRUE(preflight);
    EXPECT_EQ(preflight->status, 204);
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), "*");
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Headers"), "Content-Type");
}

TEST_F(BackendTest, PathsStayInsideTheRoot) {
    // Two levels above tree/export, so "../../secret.txt" under /export would name exactly this
    // file.
    WriteText(dir_.Path() / "secret.txt", "outside");
    std::filesystem::create_symlink(dir_.Path() / "secret.txt", dir_.Path() / "tree/cdn/link.txt");
    // A linked folder: the path /export/up/secret.txt has no dot segments and still leads outside
    // the tree.
    std::filesystem::create_symlink(dir_.Path(), dir_.Path() / "tree/export/up");
    // A link that stays inside the root is fine.
    std::filesystem::create_symlink(dir_.Path() / "tree/export/topics.json", dir_.Path() / "tree/export/alias.json");
    // Covers dot segments written plainly and percent-encoded, encoded slashes and backslashes,
    // links, absolute paths and an encoded zero byte. "/export/./topics.json" would end inside the
    // root, yet it is refused as well, so dot segments are not resolved and then accepted.
    for (const char* path : {"/export/../../secret.txt", "/export/%2e%2e/%2e%2e/secret.txt", "/cdn/..%2F..%2Fsecret.txt",
                             "/cdn/link.txt", "/export/up/secret.txt", "/export//etc/passwd", "/cdn/%2Fetc%2Fpasswd",
                             "/export/./topics.json", "/cdn/a%5C..%5Csecret.txt", "/export/topics.json%00.png"}) {
        auto r = Get(path);
        ASSERT_TRUE(r) << path;
        EXPECT_EQ(r->status, 404) << path;
        EXPECT_EQ(r->body.find("outside"), std::string::npos) << path;
    }
    auto alias = Get("/export/alias.json");
    ASSERT_TRUE(alias);
    EXPECT_EQ(alias->status, 200);
}

TEST_F(BackendTest, TimeEndpointsFollowTheDevClock) {
    for (const char* path : {"/api/ip", "/backup/api/ip"}) {
        auto r = Get(path);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
        auto j = json::parse(r->body);
        ASSERT_TRUE(j["unixtime"].is_number_integer());
        ASSERT_TRUE(j["datetime"].is_string());
        int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch()).count();
        // The clock is read after the answer has arrived, so the two differ a little; 60 seconds
        // leaves room for a slow machine.
        EXPECT_NEAR(static_cast<double>(j["unixtime"].get<int64_t>()), static_cast<double>(now), 60.0);
    }
    // 864000 seconds is ten days, far beyond the 60 second tolerance, so an ignored offset would
    // show.
    auto set = Post("/dev/clock", R"({"offset": 864000})");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->status, 200);
    int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                      std::chrono::system_clock::now().time_since_epoch()).count();
    auto j = json::parse(Get("/api/ip")->body);
    EXPECT_NEAR(static_cast<double>(j["unixtime"].get<int64_t>()), static_cast<double>(now + 864000), 60.0);
    // In turn: a wrong type, a missing key, JSON that is no object, text that is no JSON, and a
    // number far too large for a 64-bit count of seconds.
    for (const char* bad : {R"({"offset": "soon"})", R"({})", "[]", "nope", R"({"offset": 1e300})"}) {
        auto r = Post("/dev/clock", bad);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 400) << bad;
    }
}

TEST(BackendClock, TimeAnswerIsUtcWithMicroseconds) {
    BackendOptions o;
    // A fixed clock in microseconds makes the whole answer predictable: the 123456 left over after
    // the full seconds becomes the fraction of the datetime and is dropped from unixtime.
    o.nowMicros = [] { return int64_t{1740823200} * 1000000 + 123456; };
    Backend b(o);
    EXPECT_EQ(b.TimeJson(), R"({"datetime":"2025-03-01T10:00:00.123456+00:00","unixtime":1740823200})");
    b.SetClockOffset(-86400);
    EXPECT_EQ(json::parse(b.TimeJson())["unixtime"], 1740823200 - 86400);
    EXPECT_EQ(Backend::IsoTime(0), "1970-01-01T00:00:00.000000+00:00");
    // The offset set above does not move the epoch: it is still the clock's own second, not one
    // day earlier.
    EXPECT_EQ(b.Epoch(), 1740823200);  // no --epoch: the moment it was made
}

// The days of a case are the number of scores that each line of that event's board must carry.
TEST_F(BackendTest, LeaderboardsForTheScenarioEvents) {
    struct Case {
        const char* id;
        size_t days;
    } cases[] = {{"101", 7}, {"105", 7}, {"201", 8}, {"202", 11}};
    for (const auto& c : cases) {
        auto r = Get(std::string("/api/event/") + c.id);
        ASSERT_TRUE(r);
        ASSERT_EQ(r->status, 200) << c.id;
        EXPECT_EQ(r->get_header_value("Content-Type"), "application/json");
        auto j = json::parse(r->body);
        // Success is the text "true", not a JSON boolean, while the code beside it is a number.
        EXPECT_EQ(j["success"], "true");
        EXPECT_EQ(j["code"], 200);
        const auto& board = j["data"]["leader_boards"];
        ASSERT_EQ(board.size(), 100u);
        for (const auto& line : board) {
            // Exactly the four fields checked below, so an additional field fails the test.
            EXPECT_EQ(line.size(), 4u);
            EXPECT_TRUE(line["name"].is_string());
            EXPECT_TRUE(line["avatar"].is_string());
            EXPECT_EQ(line["isPlayer"], false);
            ASSERT_EQ(line["scores"].size(), c.days) << c.id;
            // Scores are running totals. Starting from 0 puts the first day under the same rule:
            // each day adds 240 to 499, so 300 followed by 650 passes with steps of 300 and 350.
            int previous = 0;
            for (int score : line["scores"].get<std::vector<int>>()) {
                EXPECT_GE(score - previous, 240);
                EXPECT_LT(score - previous, 500);
                previous = score;
            }
        }
        // The board must come out the same on each request, or the standings would jump whenever a
        // client asks again.
        EXPECT_EQ(Get(std::string("/api/event/") + c.id)->body, r->body) << "repeat of " << c.id;
    }
    for (const char* unknown : {"/api/event/999", "/api/event/abc", "/api/event/"}) {
        auto r = Get(unknown);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 404) << unknown;
    }
}

TEST_F(BackendTest, PublishedConfigurationAndScenarioSwitch) {
    auto r = Get("/config");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    auto j = json::parse(r->body);
    ASSERT_TRUE(j["parameters"].is_object());
    for (const auto& [key, value] : j["parameters"].items()) EXPECT_TRUE(value.is_string()) << key;
    EXPECT_EQ(j["parameters"]["item_soft_price_ratio"], "1.5");
    // The parameter values are strings, so the events are JSON text inside JSON and need a second
    // parse.
    auto events = json::parse(j["parameters"]["event_mode_ver3"].get<std::string>());
    EXPECT_EQ(events["current"][0]["start_date"], kT0 - 86400);
    EXPECT_EQ(events["current"][0]["end_date"], kT0 + 3 * 86400);

    // Moving the clock leaves event dates where they were: they hang on the scenario epoch.
    ASSERT_EQ(Post("/dev/clock", R"({"offset": 864000})")->status, 200);
    // The clock is now ten days ahead, past the event's end, and the whole configuration still has
    // to be identical.
    EXPECT_EQ(Get("/config")->body, r->body);

    ASSERT_EQ(Post("/dev/scenario", R"({"name":"two-events"})")->status, 200);
    auto two = json::parse(json::parse(Get("/config")->body)["parameters"]["event_mode_ver3"].get<std::string>());
    EXPECT_EQ(two["current"].size(), 2u);
    EXPECT_EQ(Get("/api/event/102")->status, 200);
    EXPECT_EQ(Get("/api/event/201")->status, 404);  // not in this scenario

    ASSERT_EQ(Post("/dev/scenario", R"({"name":"no-events"})")->status, 200);
    EXPECT_EQ(Get("/config")->body, R"({"parameters":{}})");
    EXPECT_EQ(Get("/api/event/101")->status, 404);

    // An unknown name and a name with path segments both give 404; a name that is not a string
    // gives 400.
    for (const char* bad : {R"({"name":"missing"})", R"({"name":"../tree/scenarios/full"})"}) {
        EXPECT_EQ(Post("/dev/scenario", bad)->status, 404) << bad;
    }
    EXPECT_EQ(Post("/dev/scenario", R"({"name":5})")->status, 400);
    // The refused switches above must leave the scenario chosen before them in place.
    EXPECT_EQ(backend_->ScenarioName(), "no-events");
    auto state = json::parse(Get("/dev/state")->body);
    EXPECT_EQ(state["scenario"], "no-events");
    // The offset posted earlier has outlived two changes of scenario.
    EXPECT_EQ(state["offset"], 864000);
    EXPECT_EQ(state["scenarios"], json({"full", "no-events", "two-events"}));
}

TEST_F(BackendTest, ScenarioFileBrokenMidRunKeepsTheLastGoodCopy) {
    // This request gives the good copy that the answers are compared with once the file is broken.
    std::string before = Get("/config")->body;
    WriteText(dir_.Path() / "tree/scenarios/full.json", "{ broken");
    EXPECT_EQ(Get("/config")->body, before);
    // A valid file is picked up on the next request without a restart, which also shows that the
    // old copy was kept only because the new text could not be parsed.
    WriteText(dir_.Path() / "tree/scenarios/full.json", R"({"parameters":{"a":"b"}})");
    EXPECT_EQ(Get("/config")->body, R"({"parameters":{"a":"b"}})");
}

TEST(BackendStart, MissingScenarioPublishesNothing) {
    TempDir dir;
    BackendOptions o = FixtureOptions(dir);
    o.scenario = "none-such";
    Backend b(o);
    // A scenario without a file gives the same empty configuration as one without events, rather
    // than an error.
    EXPECT_EQ(b.ConfigJson(), R"({"parameters":{}})");
    EXPECT_FALSE(b.EventJson("101"));
}

TEST_F(BackendTest, FaultModesOnEveryEndpoint) {
    struct Endpoint {
        const char* name;
        const char* path;
        int okStatus;
    } endpoints[] = {{"time", "/api/ip", 200},          {"backup-time", "/backup/api/ip", 200},
                     {"export", "/export/topics.json", 200}, {"cdn", "/cdn/uploads/item/90001.png", 200},
                     {"event", "/api/event/101", 200},  {"config", "/config", 200}};
    for (const auto& e : endpoints) {
        // Taken before a fault is set, to compare with the delayed answer further down.
        std::string normal = Get(e.path)->body;
        Fault(e.name, "html");
        auto html = Get(e.path);
        EXPECT_EQ(html->status, 200) << e.name;
        EXPECT_EQ(html->get_header_value("Content-Type"), "text/html; charset=utf-8") << e.name;
        EXPECT_EQ(html->body.rfind("<!DOCTYPE html>", 0), 0u) << e.name;

        Fault(e.name, "empty");
        auto empty = Get(e.path);
        EXPECT_EQ(empty->status, 200) << e.name;
        EXPECT_EQ(empty->body, "") << e.name;

        Fault(e.name, "404");
        EXPECT_EQ(Get(e.path)->status, 404) << e.name;
        Fault(e.name, "500");
        EXPECT_EQ(Get(e.path)->status, 500) << e.name;

        // Slow delays the answer without changing it: at least 200 ms must pass, then the usual
        // status and body arrive.
        Fault(e.name, "slow");
        auto start = std::chrono::steady_clock::now();
        auto slow = Get(e.path);
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200)) << e.name;
        EXPECT_EQ(slow->status, e.okStatus) << e.name;
        // The two time endpoints are left out because their bodies carry the current time and
        // differ from one request to the next.
        if (std::string(e.name).find("time") == std::string::npos) {
            EXPECT_EQ(slow->body, normal) << e.name;
        }

        // Ends the fault and shows that the endpoint recovers.
        Fault(e.name, "ok");
        EXPECT_EQ(Get(e.path)->status, e.okStatus) << e.name;
    }
    // The other endpoints are untouched by one endpoint's fault.
    Fault("time", "500");
    EXPECT_EQ(Get("/backup/api/ip")->status, 200);
    EXPECT_EQ(Post("/dev/fault", R"({"endpoint":"time","mode":"broken"})")->status, 400);
    EXPECT_EQ(Post("/dev/fault", R"({"endpoint":"nowhere","mode":"ok"})")->status, 400);
    // The name "all" also replaces a fault already set: the time endpoint answered 500 until now
    // and must give 404.
    Fault("all", "404");
    EXPECT_EQ(Get("/config")->status, 404);
    EXPECT_EQ(Get("/api/ip")->status, 404);
}

TEST_F(BackendTest, HangingAnswerTimesOutTheClientWithoutBlockingOthersOrShutdown) {
    Fault("time", "hang");
    httplib::Client hanging("127.0.0.1", backend_->Port());
    // The arguments are seconds and microseconds, so this client gives up after 0.3 seconds.
    hanging.set_read_timeout(0, 300000);
    auto r = hanging.Get("/api/ip");
    EXPECT_FALSE(r);
    EXPECT_EQ(r.error(), httplib::Error::Read);
    // A second hanging request, still held, while another endpoint answers at once.
    std::thread held([&] {
        // A client of its own, because the fixture's client is needed for the other requests
        // meanwhile. Its 30 second timeout keeps it waiting until the server is stopped.
        httplib::Client c("127.0.0.1", backend_->Port());
        c.set_read_timeout(30);
        c.Get("/api/ip");
    });
    EXPECT_EQ(Get("/backup/api/ip")->status, 200);
    EXPECT_EQ(Get("/export/topics.json")->status, 200);
    // Has to come before the join: the thread is waiting for its answer, and otherwise the join
    // would last until that client's timeout.
    backend_->Stop();  // wakes both held answers; returns well before their 60 s hold
    held.join();
}

// Connections that trickle one header line at a time, as many as there are workers, neither stall
// the others nor stay open past the bound; a request already read may take longer to answer.
TEST_F(BackendTest, SlowHeaderConnectionsAreCutAndOthersKeepBeingAnswered) {
    TempDir dir;
    BackendOptions o = FixtureOptions(dir);
    // As many workers as slow connections: if each connection occupied a worker for as long as it
    // trickled, none would be left for the normal request.
    o.threads = 64;
    o.requestSeconds = 1;
    // Longer than the one second bound above, so the slow answer further down shows that the bound
    // covers reading a request and not answering it.
    o.slowSeconds = 2;
    backend_->Stop();
    StartWith(std::move(o));
    std::vector<int> slow;
    // Plain sockets, because the HTTP client sends its headers complete and cannot stop halfway.
    for (int i = 0; i < 64; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(backend_->Port()));
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        slow.push_back(fd);
    }
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        // The request line goes out first, then one header line every 200 ms. The blank line that
        // ends the headers is not sent, so the request stays incomplete, while the steady traffic
        // keeps the connection from looking idle.
        std::string line = "GET /api/ip HTTP/1.1\r\n";
        while (!done) {
            // Once the server has closed a connection, a plain send could raise SIGPIPE and end
            // the test process; the flag turns that into an error return, which is ignored.
            for (int fd : slow) ::send(fd, line.data(), line.size(), MSG_NOSIGNAL);
            line = "X-Slow: 1\r\n";
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    auto r = Get("/export/topics.json");
    ASSERT_TRUE(r) << "a normal request went unanswered";
    EXPECT_EQ(r->status, 200);
    Fault("time", "slow");
    auto held = Get("/api/ip");  // read whole, then held longer than the bound
    ASSERT_TRUE(held);
    EXPECT_EQ(held->status, 200);

    int cut = 0;
    // One deadline for the 64 connections together, so the loop below takes 20 seconds at most and
    // not 20 for each.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int fd : slow) {
        char buf[256];
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            pollfd p{fd, POLLIN, 0};
            // No time left, or nothing to read before the deadline: the connection is not counted
            // as cut.
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
            // Zero means the server closed the connection and a negative result that it was reset;
            // both count as cut. Bytes that arrive first, such as an error answer, are read and
            // the wait goes on.
            if (::recv(fd, buf, sizeof buf, 0) <= 0) {
                ++cut;
                break;
            }
        }
    }
    // The thread is stopped and joined before the sockets are closed, since it would otherwise
    // send on descriptors that may already belong to something else.
    done = true;
    trickle.join();
    for (int fd : slow) ::close(fd);
    EXPECT_EQ(cut, 64);
}

// The whole 127 block counts as loopback, as does the IPv6 loopback address in its short, long and
// IPv4-mapped forms. The text must be a complete address: a host name, an empty string or a
// loopback address with something after it is refused.
TEST(Backend, DevControlsAreForLoopbackPeersOnly) {
    struct Case {
        const char* address;
        bool loopback;
    } cases[] = {{"127.0.0.1", true},      {"127.1.2.3", true},       {"::1", true},
                 {"0:0:0:0:0:0:0:1", true}, {"::ffff:127.0.0.1", true}, {"10.0.0.5", false},
                 {"192.168.1.1", false},    {"128.0.0.1", false},       {"::2", false},
                 {"::ffff:10.0.0.1", false}, {"fe80::1", false},        {"", false},
                 {"localhost", false},      {"127.0.0.1.evil", false}};
    for (const auto& c : cases) EXPECT_EQ(Backend::IsLoopbackPeer(c.address), c.loopback) << c.address;
}

TEST_F(BackendTest, CollectorAppendsOneEventPerLine) {
    std::filesystem::path file = CollectFile();
    // A post may be an array of events, an object with an "events" array, or a single event. The
    // three posts here bring 2 + 1 + 1 events, hence four lines in the order of arrival.
    auto a = Post("/collect", R"([{"name":"level_start","params":{"level":1}},{"name":"level_end"}])");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->status, 204);
    EXPECT_EQ(Post("/collect", R"({"events":[{"name":"buy"}]})")->status, 204);
    EXPECT_EQ(Post("/collect", R"({"name":"single"})")->status, 204);
    EXPECT_EQ(ReadText(file),
              "{\"name\":\"level_start\",\"params\":{\"level\":1}}\n{\"name\":\"level_end\"}\n{\"name\":\"buy\"}\n"
              "{\"name\":\"single\"}\n");

    const std::string kept = ReadText(file);
    // The last two are valid JSON but neither an object nor an array, so parsing alone is not
    // enough to be accepted.
    for (const char* bad : {"", "not json", R"([{"name":"half")", "42", R"("text")"}) {
        auto r = Post("/collect", bad);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 400) << bad;
    }
    // Two mebibytes of spaces are not valid JSON either, so 413 instead of 400 shows that the size
    // is judged before the contents.
    EXPECT_EQ(Post("/collect", std::string(2u << 20, ' '))->status, 413);
    EXPECT_EQ(ReadText(file), kept);  // nothing more written
    // Counts events, not requests: three accepted posts brought four, and the refused ones added
    // nothing.
    EXPECT_EQ(json::parse(Get("/dev/state")->body)["collected"], 4);
}

TEST_F(BackendTest, AScenarioServesItsOwnExportCopiesAndOthersTheTreesOnes) {
    const auto scenarios = dir_.Path() / "tree/scenarios";
    WriteText(scenarios / "update.json", R"({"parameters":{}})");
    // The scenario's own copies lie in a folder named like its file without the extension.
    WriteText(scenarios / "update/export/topics.json", R"({"version":2,"topics":[]})");
    const std::string base = ReadText(dir_.Path() / "tree/export/topics.json");
    EXPECT_EQ(Get("/export/topics.json")->body, base);
    ASSERT_EQ(Post("/dev/scenario", R"({"name":"update"})")->status, 200);
    EXPECT_EQ(Get("/export/topics.json")->body, R"({"version":2,"topics":[]})");
    EXPECT_EQ(Get("/export/tasks.json")->body, ReadText(dir_.Path() / "tree/export/tasks.json")) << "no own copy";
    // From the scenario's export folder, two levels up leads to full.json, a file that does exist,
    // so the 404 comes from the path being refused.
    EXPECT_EQ(Get("/export/..%2F..%2Ffull.json")->status, 404);
    ASSERT_EQ(Post("/dev/scenario", R"({"name":"full"})")->status, 200);
    EXPECT_EQ(Get("/export/topics.json")->body, base);
}

TEST_F(BackendTest, ABatchWithAnEntryThatIsNotAnEventIsRefusedWhole) {
    std::filesystem::path file = CollectFile();
    ASSERT_EQ(Post("/collect", R"({"name":"first"})")->status, 204);
    const std::string kept = ReadText(file);
    // Several batches begin with a valid event, so every entry has to be checked before the first
    // is written. The others hold an empty name, a name that is a number, and an event nested one
    // array too deep.
    for (const char* bad : {R"([{"name":"a"},1,"s",null])", R"({"events":[{"name":"a"},{"params":{}}]})",
                            R"([{"name":""}])", R"([{"name":7}])", R"([[{"name":"a"}]])"}) {
        auto r = Post("/collect", bad);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 400) << bad;
    }
    EXPECT_EQ(ReadText(file), kept);
    // Only the first single event counts; the valid entries of refused batches must not.
    EXPECT_EQ(json::parse(Get("/dev/state")->body)["collected"], 1);
}

}  // namespace
}  // namespace vestara::server

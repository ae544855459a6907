/*
 * Runs the Http client against a real httplib server on a loopback port, so that statuses,
 * redirects, size caps, time-outs, cancelling and offline handling pass through actual sockets.
 * The server answers on its own threads, while client callbacks run on the test's thread, inside
 * Poll. A test therefore starts a request and pumps Poll until a condition holds, and its
 * callbacks can write to locals without locks. Gates let a test decide when an answer may leave,
 * and owner tokens decide whether a callback still runs.
 */
#include "io/Http.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

namespace vestara {
namespace {

using namespace std::chrono_literals;

// A loopback server with a few routes. Gated routes hold their answer until the test opens the
// gate, which orders completions without timing anything.
class TestServer {
public:
    // Routes are registered first, then the port is bound, and only then does the listening thread
    // start, so Url() has its port before a request can be made. The wait at the end is bounded at
    // 2000 rounds of 1 ms, about two seconds; a server that did not come up is caught by SetUp
    // through Running().
    TestServer() {
        // Limits how long an idle kept-alive connection can occupy a server thread, which would
        // otherwise hold up the shutdown in the destructor.
        server_.set_keep_alive_timeout(1);
        server_.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("hello " + req.get_header_value("User-Agent"), "text/plain");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such thing", "text/plain");
        });
        server_.Get("/busy", [](const httplib::Request&, httplib::Response& res) {
            res.status = 503;
            res.set_content("{\"retry\":true}", "application/json");
        });
        server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(64 * 1024, 'b'), "application/octet-stream");
        });
        // Sends the same 64 KiB as /big, but without a declared length, so a client can notice the
        // excess only while receiving. The offset counts the bytes sent so far: 16 chunks of 4096
        // bytes reach 65536, and the next call ends the body.
        server_.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
                if (offset >= 64 * 1024) {
                    sink.done();
                    return true;
                }
                std::string chunk(4096, 'c');
                return sink.write(chunk.data(), chunk.size());
            });
        });
        server_.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        // Redirects to itself, so only the client's own redirect limit ends the request.
        server_.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        // Blocks the server thread that handles the request until the gate opens. Several gated
        // requests can wait at once because httplib serves connections from a pool of threads.
        server_.Get(R"(/gate/(\w+))", [this](const httplib::Request& req, httplib::Response& res) {
            std::string name = req.matches[1];
            WaitForGate(name);
            res.set_content(name, "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 2000 && !server_.is_running(); ++i) std::this_thread::sleep_for(1ms);
    }
    // The gates open first: a handler still parked in WaitForGate would keep stop and join waiting
    // for up to 20 seconds.
    ~TestServer() {
        OpenAllGates();
        server_.stop();
        thread_.join();
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    bool Running() const { return port_ > 0 && server_.is_running(); }

    void OpenGate(const std::string& name) {
        std::lock_guard lock(mutex_);
        // The flag stays set, so a gate opened before its request arrives lets that request
        // straight through and no wake-up can be lost.
        open_[name] = true;
        // All waiters are woken because handlers for different gates share one condition variable;
        // waking a single one could pick a handler whose gate is still shut.
        changed_.notify_all();
    }
    void OpenAllGates() {
        std::lock_guard lock(mutex_);
        // Covers names not yet seen as well, so a request that arrives during shutdown does not
        // wait either.
        all_ = true;
        changed_.notify_all();
    }

private:
    void WaitForGate(const std::string& name) {
        std::unique_lock lock(mutex_);
        // Bounded so that a broken test cannot hang the server forever.
        changed_.wait_for(lock, 20s, [&] { return all_ || open_[name]; });
    }

    httplib::Server server_;
    std::thread thread_;
    // Stays -1 until bound, and httplib also reports a failed bind as a negative port, hence the
    // check for a value above zero in Running().
    int port_ = -1;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, bool> open_;
    bool all_ = false;
};

// Polls until done() holds or the loop runs out; returns whether done() held.
template <class Done>
bool PollUntil(Http& http, Done done) {
    // Gives up after 4000 rounds of 2 ms, at least 8 seconds. That is less than the 20 seconds a
    // gate can hold, so a test waiting on a shut gate fails here before the server lets the answer
    // go.
    for (int i = 0; i < 4000; ++i) {
        http.Poll();
        if (done()) return true;
        std::this_thread::sleep_for(2ms);
    }
    return false;
}

// A bound socket that never listens: connecting to it is refused.
class RefusingPort {
public:
    // Binding to port 0 makes the system pick a free port, and getsockname reads back which one.
    // The socket stays open for the life of the object, so no other process can take the port and
    // start answering on it.
    RefusingPort() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    ~RefusingPort() { close(fd_); }
    int Port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// An Http made inside a test body is destroyed before these members, so the server and the owner
// outlive each such client.
class HttpTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so a server that did not start
    // gives one clear error and not a series of time-outs.
    void SetUp() override { ASSERT_TRUE(server_.Running()); }

    // One request to completion; fails the test when no answer comes.
    HttpResponse Fetch(Http& http, const std::string& url) {
        std::optional<HttpResponse> got;
        http.Get(url, owner_.Token(), [&](const HttpResponse& r) { got = r; });
        EXPECT_TRUE(PollUntil(http, [&] { return got.has_value(); })) << url;
        // Without an answer the check above has already failed the test; the default response lets
        // the caller carry on without reading an empty optional.
        return got.value_or(HttpResponse{});
    }

    TestServer server_;
    Lifetime owner_;
};

TEST_F(HttpTest, AnswersCarryStatusAndBody) {
    Http http;
    struct Case {
        std::string path;
        bool ok;
        int status;
        std::string body;
    } cases[] = {
        {"/hello", true, 200, "hello " + Http::DefaultUserAgent()},
        {"/redirect", true, 200, "hello " + Http::DefaultUserAgent()},
        {"/missing", true, 404, "no such thing"},
        {"/busy", true, 503, "{\"retry\":true}"},
        {"/loop", false, 302, ""},  // more than five redirects
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        HttpResponse r = Fetch(http, server_.Url(c.path));
        EXPECT_EQ(r.ok, c.ok) << r.error;
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body);
        // ok only says that the transfer finished: 404 and 503 arrive with ok set and their bodies
        // intact, yet Succeeded() is false for them. The redirect loop is the reverse case, with a
        // status of 302 but ok false.
        EXPECT_EQ(r.Succeeded(), c.status == 200 && c.ok);
    }
    EXPECT_EQ(http.InFlight(), 0u);
    // rfind with position 0 can match only at the start, so this is a prefix test that leaves the
    // rest of the agent string open.
    EXPECT_EQ(Http::DefaultUserAgent().rfind("Vestara/", 0), 0u);
}

TEST_F(HttpTest, PostSendsBodyAndContentType) {
    Http http;
    std::optional<HttpResponse> got;
    http.Post(server_.Url("/echo"), "{\"a\":1}", "application/json", owner_.Token(),
              [&](const HttpResponse& r) { got = r; });
    ASSERT_TRUE(PollUntil(http, [&] { return got.has_value(); }));
    EXPECT_TRUE(got->Succeeded());
    // The echo route joins the received Content-Type and body with a bar, so one comparison proves
    // that both arrived.
    EXPECT_EQ(got->body, "application/json|{\"a\":1}");
}

TEST_F(HttpTest, TransferFailuresReadAsNotOk) {
    RefusingPort refusing;
    // The gate in the first case is not opened while the request runs, so only the client's limit
    // can end it. The cap of 1024 is tried against a length known from the header and against a
    // chunked body, which are noticed at different moments.
    struct Case {
        std::string name, url;
        HttpOptions options;
        std::string error;  // a part of the expected error
    } cases[] = {
        {"time-out", server_.Url("/gate/never"), {10000, 200}, "timed out"},
        {"refused", "http://127.0.0.1:" + std::to_string(refusing.Port()) + "/", {}, "connect"},
        {"declared body over the cap", server_.Url("/big"), {10000, 30000, 1024}, "body too large"},
        {"chunked body over the cap", server_.Url("/big-chunked"), {10000, 30000, 1024}, "body too large"},
        {"not http", "ftp://127.0.0.1/file", {}, "only http and https URLs are allowed"},
        {"file url", "file:///etc/passwd", {}, "only http and https URLs are allowed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The options are given at construction, so each case needs its own client.
        Http http(c.options);
        HttpResponse r = Fetch(http, c.url);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.Succeeded());
        // A failed transfer hands over no partial body, even when the cap is hit in the middle of
        // a chunked answer.
        EXPECT_TRUE(r.body.empty());
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
}

TEST_F(HttpTest, SeveralInFlightAreDeliveredInCompletionOrder) {
    Http http;
    std::vector<std::string> order;
    for (const char* name : {"one", "two", "three"}) {
        http.Get(server_.Url(std::string("/gate/") + name), owner_.Token(),
                 [&](const HttpResponse& r) { order.push_back(r.body); });
    }
    // A request counts as in flight from the moment Get returns, before the first Poll.
    EXPECT_EQ(http.InFlight(), 3u);
    // Gates open in another order than the requests were started, and each answer is awaited
    // before the next gate opens. The recorded order therefore follows from the gates alone and
    // does not depend on network timing.
    for (const char* name : {"two", "three", "one"}) {
        size_t before = order.size();
        server_.OpenGate(name);
        ASSERT_TRUE(PollUntil(http, [&] { return order.size() == before + 1; })) << name;
    }
    EXPECT_EQ(order, (std::vector<std::string>{"two", "three", "one"}));
    EXPECT_EQ(http.InFlight(), 0u);
}

TEST_F(HttpTest, CallbacksRunOnlyInsidePollAndMayStartRequests) {
    Http http;
    std::vector<std::string> got;
    // The inner Get runs while Poll is delivering the outer answer, so the client has to accept
    // new requests in the middle of a delivery. Both callbacks hold references to locals that live
    // until the end of the test.
    http.Get(server_.Url("/hello"), owner_.Token(), [&](const HttpResponse& r) {
        got.push_back("first " + std::to_string(r.status));
        http.Get(server_.Url("/missing"), owner_.Token(),
                 [&](const HttpResponse& r2) { got.push_back("second " + std::to_string(r2.status)); });
    });
    // However fast the server answers, nothing is delivered yet, since Poll has not been called.
    EXPECT_TRUE(got.empty());
    ASSERT_TRUE(PollUntil(http, [&] { return got.size() == 2; }));
    EXPECT_EQ(got, (std::vector<std::string>{"first 200", "second 404"}));
}

TEST_F(HttpTest, ExpiredOwnersAndCancelledRequestsGetNoCallback) {
    Http http;
    int called = 0;
    {
        // This owner dies at the closing brace, before the first Poll, so its token has expired by
        // the time the answer could be delivered.
        Lifetime screen;
        http.Get(server_.Url("/hello"), screen.Token(), [&](const HttpResponse&) { ++called; });
    }
    uint64_t cancelled = http.Get(server_.Url("/gate/cancelled"), owner_.Token(), [&](const HttpResponse&) { ++called; });
    http.Cancel(cancelled);
    // A default token belongs to no owner and is treated as expired, not as "no owner needed".
    http.Get(server_.Url("/hello"), LifetimeToken{}, [&](const HttpResponse&) { ++called; });
    // Proves that a live owner was served in the same run; otherwise a client that delivered
    // nothing at all would also leave called at 0.
    bool sentinel = false;
    http.Get(server_.Url("/hello"), owner_.Token(), [&](const HttpResponse&) { sentinel = true; });
    // Reaching zero shows that dropped and cancelled requests leave the count too, although their
    // callbacks never run.
    ASSERT_TRUE(PollUntil(http, [&] { return http.InFlight() == 0; }));
    EXPECT_TRUE(sentinel);
    EXPECT_EQ(called, 0);

    // Destroying the client with transfers in flight aborts them quietly.
    auto doomed = std::make_unique<Http>();
    // The gate is still shut when the client is reset, so the answer cannot have arrived and the
    // transfer really is cut off midway.
    doomed->Get(server_.Url("/gate/doomed"), owner_.Token(), [&](const HttpResponse&) { ++called; });
    doomed->Poll();
    doomed.reset();
    EXPECT_EQ(called, 0);
}

TEST_F(HttpTest, OfflineRequestsFailOnTheNextPoll) {
    Http http;
    http.SetReachable(false);
    EXPECT_FALSE(http.Reachable());
    std::optional<HttpResponse> got;
    http.Get(server_.Url("/hello"), owner_.Token(), [&](const HttpResponse& r) { got = r; });
    // The failure is known at once but still waits for Poll, which keeps the rule that callbacks
    // do not run inside Get. Until then the request counts as in flight.
    EXPECT_FALSE(got.has_value());
    EXPECT_EQ(http.InFlight(), 1u);
    http.Poll();
    ASSERT_TRUE(got.has_value());
    EXPECT_FALSE(got->ok);
    EXPECT_EQ(got->error, "offline");

    http.SetReachable(true);
    EXPECT_TRUE(Fetch(http, server_.Url("/hello")).Succeeded());
}

TEST_F(HttpTest, AFailingEndpointIsWorthOneWarningUntilItAnswersAgain) {
    Http http;
    const std::string api = server_.Url("/busy"), other = server_.Url("/missing");
    EXPECT_FALSE(Fetch(http, api).Succeeded());
    // FailureLevel changes state: the first call for an endpoint records it as failing and returns
    // Warn, later calls return Debug. The failed fetch before it did not use up that warning.
    EXPECT_EQ(http.FailureLevel(api), LogLevel::Warn);
    EXPECT_EQ(http.FailureLevel(api), LogLevel::Debug) << "a retry";
    EXPECT_EQ(http.FailureLevel(api + "?key=1"), LogLevel::Debug) << "the query is not the endpoint";
    EXPECT_EQ(http.FailureLevel(other), LogLevel::Warn) << "each endpoint warns once";
    // An endpoint named by the start of its URLs answers again with any 2xx under it.
    const std::string folder = server_.Url("/");
    EXPECT_EQ(http.FailureLevel(folder), LogLevel::Warn);
    // The three are api, other and folder. The answer from /hello begins with the folder's URL but
    // with neither of the others, so only the folder is cleared and two remain.
    EXPECT_EQ(http.FailingEndpoints(), 3u);
    EXPECT_TRUE(Fetch(http, server_.Url("/hello")).Succeeded());
    EXPECT_EQ(http.FailingEndpoints(), 2u);
    EXPECT_EQ(http.FailureLevel(folder), LogLevel::Warn) << "failing again after an answer";
    EXPECT_EQ(http.FailureLevel(api), LogLevel::Debug) << "a 2xx elsewhere does not clear it";
}

}  // namespace
}  // namespace vestara

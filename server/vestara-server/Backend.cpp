/*
 * Runs an HTTP server that answers requests for exported files, CDN files, the time, event
 * leaderboards, configuration and event collection. Those endpoints pass through one fault switch
 * that runs the normal answer or imitates a failure, while the /dev/ controls bypass it and accept
 * loopback peers only. Answers draw on shared state: the current scenario behind a mutex, a fixed
 * epoch handed to the scenario, and an atomic offset that moves the reported time. Start registers
 * the routes, binds, then listens on its own thread; Stop wakes held answers before it joins that
 * thread.
 */
#include "vestara-server/Backend.h"

#include <arpa/inet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "io/Files.h"
#include "io/Json.h"
#include "vestara-server/Collector.h"
#include "vestara-server/LeaderboardGenerator.h"
#include "vestara-server/RequestDeadline.h"

namespace vestara::server {

namespace fs = std::filesystem;

namespace {
constexpr const char* kTag = "server";
constexpr const char* kJson = "application/json";
// 100 years of 366 days is 3,162,240,000 seconds, past the 32-bit range, hence the int64_t factor.
// In microseconds that is about 3.2e15, which int64_t holds with ample room.
constexpr int64_t kMaxClockOffset = int64_t{100} * 366 * 86400;

// What a broken proxy or captive portal answers in place of JSON.
constexpr const char* kHtmlPage =
    "<!DOCTYPE html>\n<html><head><title>502 Bad Gateway</title></head>\n"
    "<body><h1>Bad Gateway</h1><p>The upstream server is not answering.</p></body></html>\n";

std::string ContentTypeFor(const fs::path& path) {
    std::string ext = text::ToLower(path.extension().string());
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    if (ext == ".json") return kJson;
    if (ext == ".wav") return "audio/wav";
    if (ext == ".ogg") return "audio/ogg";
    if (ext == ".txt") return "text/plain; charset=utf-8";
    return "application/octet-stream";
}

int64_t SystemMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// Integer seconds from a JSON number; nullopt for anything else or out of range.
std::optional<int64_t> SecondsFrom(const nlohmann::json& v) {
    if (v.is_number_integer()) {
        // is_number_integer() is also true for unsigned values, and one above INT64_MAX would not
        // survive get<int64_t>(), so the upper bound is tested while the value is still unsigned.
        if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(kMaxClockOffset)) return std::nullopt;
        int64_t s = v.get<int64_t>();
        if (s < -kMaxClockOffset || s > kMaxClockOffset) return std::nullopt;
        return s;
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // A negated range test also refuses NaN, for which both comparisons are false. The cast
        // below then cuts toward zero: 1.9 gives 1 and -1.9 gives -1.
        if (!(d >= -kMaxClockOffset && d <= kMaxClockOffset)) return std::nullopt;
        return static_cast<int64_t>(d);
    }
    return std::nullopt;
}

// A request path fit for a log line: control bytes escaped, length bounded.
std::string Printable(std::string_view s) {
    std::string out;
    // As unsigned char, bytes from 0x80 up do not compare as negative and so pass through
    // unescaped. A newline becomes the four characters \x0a, which keeps the path on one log line.
    // The limit counts input bytes, so 200 control bytes still print as 800 characters.
    for (unsigned char c : s.substr(0, 200)) {
        if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (s.size() > 200) out += "...";
    return out;
}

void Answer(httplib::Response& res, int status, const std::string& body = {}, const char* type = kJson) {
    res.status = status;
    // A 200 gets its content type even with an empty body, which the Empty fault relies on; other
    // statuses without a body are sent bare.
    if (!body.empty() || status == 200) res.set_content(body, type);
}
}  // namespace

struct Backend::Impl {
    // Must stay ahead of generator, collector and deadline: members are initialised in declaration
    // order, and the constructor builds those three from fields of options.
    BackendOptions options;
    LeaderboardGenerator generator;
    Collector collector;
    FaultTable faults;
    // Set once in the constructor. Scenario parameters and events are computed from it, while
    // offset moves only the reported time, so advancing the clock brings the game closer to an
    // event instead of pushing the event along.
    int64_t epoch = 0;
    std::atomic<int64_t> offset{0};

    // Guards scenarioName and lastGood together, so the fallback can be matched to the name. It is
    // not recursive: code that holds it must not call ScenarioName() or Current().
    mutable std::mutex scenarioMutex;
    std::string scenarioName;
    mutable std::optional<Scenario> lastGood;  // used when the file turns unreadable mid-run

    httplib::Server http;
    RequestDeadline deadline;
    std::thread thread;
    int port = -1;

    std::mutex holdMutex;
    std::condition_variable holdWake;
    bool stopping = false;

    explicit Impl(BackendOptions o)
        : options(std::move(o)),
          generator(options.names),
          collector(options.collectFile),
          deadline(options.requestSeconds) {
        if (!options.nowMicros) options.nowMicros = SystemMicros;
        epoch = options.epoch ? *options.epoch : options.nowMicros() / 1000000;
        scenarioName = options.scenario;
    }

    std::optional<Scenario> Current() const {
        std::lock_guard lock(scenarioMutex);
        // Read on every answer, so edits to a scenario file show at once.
        if (auto s = Scenario::Load(options.scenariosDir, scenarioName)) {
            lastGood = s;
            return s;
        }
        // The name test keeps one scenario's copy from answering for another. Without a matching
        // copy the result is nullopt, which callers turn into empty parameters and no events.
        if (lastGood && lastGood->Name() == scenarioName) return lastGood;
        return std::nullopt;
    }

    // Waits up to seconds, or less when the server stops. False when it stopped.
    bool Hold(double seconds) {
        std::unique_lock lock(holdMutex);
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(std::max(0.0, seconds));
        // The predicate is tested before sleeping and after each wake, so a stop that came just
        // earlier is noticed and a spurious wake does not cut the delay short.
        holdWake.wait_until(lock, until, [&] { return stopping; });
        return !stopping;
    }

    // Runs the endpoint's normal answer unless a fault is switched on for it.
    void Serve(const std::string& endpoint, httplib::Response& res, const std::function<void(httplib::Response&)>& normal) {
        // Each case fills in the answer and returns; a new FaultMode without a case here would
        // leave res untouched. Slow and Hang keep a worker thread for their whole delay, which is
        // why Stop has to wake them.
        switch (faults.Get(endpoint)) {
            case FaultMode::Ok: normal(res); return;
            case FaultMode::Html: Answer(res, 200, kHtmlPage, "text/html; charset=utf-8"); return;
            case FaultMode::Empty: Answer(res, 200, "", kJson); return;
            case FaultMode::NotFound: Answer(res, 404); return;
            case FaultMode::ServerError: Answer(res, 500, "Internal Server Error\n", "text/plain"); return;
            case FaultMode::Slow:
                if (Hold(options.slowSeconds)) {
                    normal(res);
                } else {
                    Answer(res, 503);
                }
                return;
            case FaultMode::Hang:
                Hold(options.hangSeconds);
                Answer(res, 504);
                return;
        }
    }

    void ServeFile(const std::string& rel, httplib::Response& res, const char* type) {
        auto path = Files::ResolveUnder(options.root, rel);
        std::error_code ec;
        if (!path || !fs::is_regular_file(*path, ec)) {
            Answer(res, 404);
            return;
        }
        auto bytes = Files::ReadWholeFile(*path);
        if (!bytes) {
            Answer(res, 404);
            return;
        }
        res.status = 200;
        res.set_content(std::move(*bytes), type ? std::string(type) : ContentTypeFor(*path));
    }

    // An export file: the current scenario's own copy (SCENARIOS/<name>/export/<file>) when it
    // has one, else the tree's.
    void ServeExport(const std::string& file, httplib::Response& res) {
        std::string name;
        {
            // The name is copied and the lock dropped before the disk is touched, so reading a
            // large export does not hold up requests that need the scenario.
            std::lock_guard lock(scenarioMutex);
            name = scenarioName;
        }
        if (!name.empty()) {
            auto own = Files::ResolveUnder(options.scenariosDir, name + "/export/" + file);
            std::error_code ec;
            if (own && fs::is_regular_file(*own, ec)) {
                if (auto bytes = Files::ReadWholeFile(*own)) {
                    res.status = 200;
                    res.set_content(std::move(*bytes), kJson);
                    return;
                }
            }
        }
        ServeFile("export/" + file, res, kJson);
    }

    // On refusal the 403 is already written, so the caller only has to return. DevBody follows the
    // same pattern with its 400.
    bool DevAllowed(const httplib::Request& req, httplib::Response& res) {
        if (IsLoopbackPeer(req.remote_addr)) return true;
        Log::Warn(kTag, "refusing ", req.method, " ", Printable(req.path), " from ", req.remote_addr, ": development controls are loopback-only");
        Answer(res, 403);
        return false;
    }

    // The body of a development control as a JSON object, or a 400 answer.
    std::optional<nlohmann::json> DevBody(const httplib::Request& req, httplib::Response& res) {
        nlohmann::json doc;
        if (!ParseJson(req.body, doc, "dev request") || !doc.is_object()) {
            Answer(res, 400, R"({"error":"expected a JSON object"})");
            return std::nullopt;
        }
        return doc;
    }
};

Backend::Backend(BackendOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

Backend::~Backend() { Stop(); }

int Backend::Start() {
    Impl& m = *impl_;
    auto& http = m.http;
    const int threads = std::max(4, m.options.threads);
    http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    http.set_payload_max_length(m.options.maxBodyBytes);
    http.set_keep_alive_timeout(2);  // idle connections let go soon, so stopping is quick
    http.set_read_timeout(10);
    http.set_write_timeout(10);
    // A page served from another origin (the browser build) may call every endpoint.
    http.set_default_headers({{"Access-Control-Allow-Origin", "*"}});
    // Before a cross-origin POST of JSON a browser sends an OPTIONS request, and it withholds the
    // POST unless the answer allows the Content-Type header.
    http.Options(".*", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Access-Control-Allow-Methods", "GET, POST, OPTIONS");
        res.set_header("Access-Control-Allow-Headers", "Content-Type");
        res.status = 204;
    });
    // Headers read: the request is whole as far as the deadline goes (bodies are bounded in size).
    http.set_pre_routing_handler([&m](const httplib::Request& req, httplib::Response&) {
        m.deadline.Delivered(RequestDeadline::PeerKey(req.remote_addr, req.remote_port));
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http.set_logger([&m](const httplib::Request& req, const httplib::Response& res) {
        // The key must be built from the same address and port as in the pre-routing handler, or
        // Delivered and Answered would speak of different connections.
        m.deadline.Answered(RequestDeadline::PeerKey(req.remote_addr, req.remote_port));
        Log::Info(kTag, req.method, " ", Printable(req.path), " ", res.status, " ", res.body.size(), " B");
    });
    // The cause goes to the log only and the client gets a bare 500. Something thrown that is not
    // a std::exception is logged as "unknown error".
    http.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
        std::string what = "unknown error";
        try {
            if (ep) std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        Log::Error(kTag, req.method, " ", Printable(req.path), " failed: ", what);
        res.status = 500;
        res.body.clear();
    });

    http.Get(R"(/export/(.+))", [&m](const httplib::Request& req, httplib::Response& res) {
        m.Serve("export", res, [&](httplib::Response& r) { m.ServeExport(req.matches[1].str(), r); });
    });
    http.Get(R"(/cdn/(.+))", [&m](const httplib::Request& req, httplib::Response& res) {
        m.Serve("cdn", res, [&](httplib::Response& r) { m.ServeFile("cdn/" + req.matches[1].str(), r, nullptr); });
    });
    http.Get("/api/ip", [this, &m](const httplib::Request&, httplib::Response& res) {
        m.Serve("time", res, [&](httplib::Response& r) { Answer(r, 200, TimeJson()); });
    });
    // Gives the same answer as /api/ip under a fault name of its own, so one source of time can
    // fail while the other keeps working.
    http.Get("/backup/api/ip", [this, &m](const httplib::Request&, httplib::Response& res) {
        m.Serve("backup-time", res, [&](httplib::Response& r) { Answer(r, 200, TimeJson()); });
    });
    http.Get(R"(/api/event/([^/]+))", [this, &m](const httplib::Request& req, httplib::Response& res) {
        m.Serve("event", res, [&](httplib::Response& r) {
            if (auto body = EventJson(req.matches[1].str())) {
                Answer(r, 200, *body);
            } else {
                Answer(r, 404);
            }
        });
    });
    http.Get("/config", [this, &m](const httplib::Request&, httplib::Response& res) {
        m.Serve("config", res, [&](httplib::Response& r) { Answer(r, 200, ConfigJson()); });
    });
    http.Post("/collect", [&m](const httplib::Request& req, httplib::Response& res) {
        m.Serve("collect", res, [&](httplib::Response& r) {
            size_t stored = 0;
            switch (m.collector.Append(req.body, &stored)) {
                case Collector::Result::Stored: r.status = 204; break;
                case Collector::Result::Invalid: Answer(r, 400, R"({"error":"expected a JSON batch of events"})"); break;
                case Collector::Result::WriteFailed: Answer(r, 500); break;
            }
        });
    });

    // The /dev/ routes do not go through Serve, so a fault switched on for an endpoint cannot shut
    // out the control that clears it.
    http.Get("/dev/state", [this, &m](const httplib::Request& req, httplib::Response& res) {
        if (m.DevAllowed(req, res)) Answer(res, 200, StateJson());
    });
    http.Post("/dev/clock", [this, &m](const httplib::Request& req, httplib::Response& res) {
        if (!m.DevAllowed(req, res)) return;
        auto body = m.DevBody(req, res);
        if (!body) return;
        auto it = body->find("offset");
        // A missing field, a value that is not a number and one beyond the limit all get the same
        // 400. The offset replaces the earlier one instead of adding to it: 3600 sent twice leaves
        // the clock one hour ahead.
        auto seconds = it != body->end() ? SecondsFrom(*it) : std::nullopt;
        if (!seconds) {
            Answer(res, 400, R"({"error":"offset must be a number of seconds"})");
            return;
        }
        SetClockOffset(*seconds);
        Answer(res, 200, StateJson());
    });
    http.Post("/dev/scenario", [this, &m](const httplib::Request& req, httplib::Response& res) {
        if (!m.DevAllowed(req, res)) return;
        auto body = m.DevBody(req, res);
        if (!body) return;
        auto it = body->find("name");
        if (it == body->end() || !it->is_string()) {
            Answer(res, 400, R"({"error":"name must be text"})");
            return;
        }
        if (!SetScenario(it->get<std::string>())) {
            Answer(res, 404, R"({"error":"no such scenario"})");
            return;
        }
        Answer(res, 200, StateJson());
    });
    http.Post("/dev/fault", [this, &m](const httplib::Request& req, httplib::Response& res) {
        if (!m.DevAllowed(req, res)) return;
        auto body = m.DevBody(req, res);
        if (!body) return;
        auto endpoint = body->find("endpoint");
        auto mode = body->find("mode");
        std::optional<FaultMode> parsed;
        if (mode != body->end() && mode->is_string()) parsed = FaultTable::ParseMode(mode->get<std::string>());
        // The order of these tests matters: Set dereferences endpoint and parsed, so it may run
        // only once both are known to hold a value. A request that fails an earlier test leaves
        // the fault table alone.
        if (endpoint == body->end() || !endpoint->is_string() || !parsed ||
            !m.faults.Set(endpoint->get<std::string>(), *parsed)) {
            Answer(res, 400, R"({"error":"expected an endpoint and a mode"})");
            return;
        }
        Log::Info(kTag, "fault: ", endpoint->get<std::string>(), " -> ", FaultTable::ModeName(*parsed));
        Answer(res, 200, StateJson());
    });

    {
        // Clears the flag an earlier Stop leaves behind; with it still set, Hold would return at
        // once and Slow would answer 503.
        std::lock_guard lock(m.holdMutex);
        m.stopping = false;
    }
    // Port 0 asks the system for a free port, and the one it picks is kept for Port() and
    // BaseUrl(). Binding on the calling thread lets a failure be returned before the deadline or
    // the listening thread starts.
    if (m.options.port == 0) {
        m.port = http.bind_to_any_port(m.options.host);
    } else {
        m.port = http.bind_to_port(m.options.host, m.options.port) ? m.options.port : -1;
    }
    if (m.port <= 0) {
        Log::Error(kTag, "cannot listen on ", m.options.host, ":", m.options.port);
        m.port = -1;
        return -1;
    }
    m.deadline.Start(m.port);
    m.thread = std::thread([&http] { http.listen_after_bind(); });
    // A stop that came before the loop runs would be lost, so wait for the loop.
    for (int i = 0; i < 5000 && !http.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Log::Info(kTag, "serving ", m.options.root.string(), " at ", BaseUrl(), " (scenario ", ScenarioName(), ")");
    return m.port;
}

// Held answers are released first because the join waits for running handlers, and a Hang would
// otherwise delay it by its full time. The joinable() test lets a second call, such as the
// destructor's after an explicit Stop, skip the shutdown, and likewise covers a Start that could
// not bind.
void Backend::Stop() {
    Impl& m = *impl_;
    {
        std::lock_guard lock(m.holdMutex);
        m.stopping = true;
    }
    m.holdWake.notify_all();
    m.deadline.Stop();
    if (m.thread.joinable()) {
        m.http.stop();
        m.thread.join();
    }
}

int Backend::Port() const { return impl_->port; }

std::string Backend::BaseUrl() const {
    const std::string& host = impl_->options.host;
    // An IPv6 host needs brackets to keep its colons apart from the one before the port, so ::1 is
    // written as [::1].
    bool v6 = host.find(':') != std::string::npos;
    return "http://" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(impl_->port) + "/";
}

int64_t Backend::Epoch() const { return impl_->epoch; }
int64_t Backend::ClockOffset() const { return impl_->offset.load(); }

void Backend::SetClockOffset(int64_t seconds) {
    impl_->offset = std::clamp(seconds, -kMaxClockOffset, kMaxClockOffset);
    Log::Info(kTag, "clock offset ", impl_->offset.load(), " s");
}

int64_t Backend::NowMicros() const { return impl_->options.nowMicros() + impl_->offset.load() * 1000000; }

std::string Backend::TimeJson() const {
    int64_t micros = NowMicros();
    // Rounds down, not toward zero, so times before 1970 fall in the right second: -1500000 gives
    // -(2499999 / 1000000) = -2, where plain division gives -1. Both fields use the one clock
    // reading above and so describe the same instant.
    int64_t seconds = micros >= 0 ? micros / 1000000 : -((-micros + 999999) / 1000000);
    nlohmann::ordered_json j;
    j["datetime"] = IsoTime(micros);
    j["unixtime"] = seconds;
    return DumpJson(j);
}

std::string Backend::ConfigJson() const {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    if (auto s = impl_->Current()) {
        for (auto& [key, value] : s->Parameters(impl_->epoch)) params[key] = value;
    }
    nlohmann::ordered_json doc;
    doc["parameters"] = std::move(params);
    return DumpJson(doc);
}

std::vector<ScenarioEvent> Backend::Events() const {
    auto s = impl_->Current();
    return s ? s->Events(impl_->epoch) : std::vector<ScenarioEvent>{};
}

std::optional<std::string> Backend::EventJson(std::string_view eventId) const {
    for (const auto& e : Events()) {
        if (e.id != eventId) continue;
        int days = LeaderboardGenerator::DaysForEvent(e.startDate, e.endDate);
        return LeaderboardGenerator::ServedJson(impl_->generator.ForEvent(e.id, days));
    }
    return std::nullopt;
}

std::string Backend::ScenarioName() const {
    std::lock_guard lock(impl_->scenarioMutex);
    return impl_->scenarioName;
}

bool Backend::SetScenario(std::string_view name) {
    // Loaded before anything changes, so a name that cannot be loaded leaves the current scenario
    // in place. The loaded copy becomes lastGood at once, giving Current() a fallback even if the
    // file turns unreadable before the next answer.
    auto s = Scenario::Load(impl_->options.scenariosDir, name);
    if (!s) return false;
    std::lock_guard lock(impl_->scenarioMutex);
    impl_->scenarioName = std::string(name);
    impl_->lastGood = std::move(s);
    Log::Info(kTag, "scenario ", impl_->scenarioName);
    return true;
}

std::string Backend::StateJson() const {
    nlohmann::ordered_json j;
    j["scenario"] = ScenarioName();
    j["scenarios"] = Scenario::List(impl_->options.scenariosDir);
    j["epoch"] = impl_->epoch;
    j["offset"] = ClockOffset();
    j["unixtime"] = NowMicros() / 1000000;
    nlohmann::ordered_json faults = nlohmann::ordered_json::object();
    for (const auto& [endpoint, mode] : impl_->faults.Snapshot()) faults[endpoint] = mode;
    j["faults"] = std::move(faults);
    nlohmann::ordered_json events = nlohmann::ordered_json::array();
    for (const auto& e : Events()) events.push_back(e.id);
    j["events"] = std::move(events);
    j["collected"] = impl_->collector.Total();
    return DumpJson(j);
}

FaultTable& Backend::Faults() { return impl_->faults; }

// Writes the event and config answers under the same paths the server uses for them. A failure is
// remembered while the remaining files are still written. EventJson loads the scenario again for
// each event, so an event removed in the meantime counts as a failure.
bool Backend::WriteStatic(const fs::path& out) const {
    bool ok = true;
    for (const auto& e : Events()) {
        auto body = EventJson(e.id);
        if (!body || !Files::WriteFileAtomic(out / "api" / "event" / e.id, *body)) ok = false;
    }
    if (!Files::WriteFileAtomic(out / "config", ConfigJson())) ok = false;
    return ok;
}

bool Backend::IsLoopbackPeer(std::string_view address) {
    std::string addr(address);
    in_addr v4{};
    if (::inet_pton(AF_INET, addr.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    // Text that parses as neither family is treated as remote, so DevAllowed refuses it.
    if (::inet_pton(AF_INET6, addr.c_str(), &v6) != 1) return false;
    static const in6_addr kLoopback = IN6ADDR_LOOPBACK_INIT;
    if (std::memcmp(&v6, &kLoopback, sizeof v6) == 0) return true;
    // ::ffff:127.x.y.z
    static const unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    // A dual-stack socket reports IPv4 peers in this mapped form: bytes 0 to 11 hold the prefix
    // and byte 12 the first IPv4 octet.
    return std::memcmp(v6.s6_addr, kMapped, sizeof kMapped) == 0 && v6.s6_addr[12] == 127;
}

std::string Backend::IsoTime(int64_t unixMicros) {
    int64_t seconds = unixMicros >= 0 ? unixMicros / 1000000 : -((-unixMicros + 999999) / 1000000);
    // With seconds rounded down the fraction stays within 0 to 999999 for either sign, as the
    // six-digit field needs: -1 gives second -1 and fraction 999999, printed as
    // 1969-12-31T23:59:59.999999+00:00.
    int64_t fraction = unixMicros - seconds * 1000000;
    CivilTime c = CivilFromUnix(seconds);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%06lld+00:00", c.year, c.month, c.day, c.hour,
                  c.minute, c.second, static_cast<long long>(fraction));
    return buf;
}

}  // namespace vestara::server

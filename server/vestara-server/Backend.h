// The development backend on one port: content texts (export/), pictures (cdn/), server time
// (api/ip, backup/api/ip), event leaderboards (api/event/<id>), published configuration (config),
// the analytics collector (collect) and loopback-only development controls (dev/...). Every
// answer can also be produced without serving, for tests and for writing a static site.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vestara-server/FaultTable.h"
#include "vestara-server/Scenario.h"

namespace vestara::server {

struct BackendOptions {
    std::filesystem::path root;          // the server tree: export/, cdn/
    std::filesystem::path scenariosDir;  // <name>.json scenario files
    std::string scenario = "full";
    std::vector<std::string> names;      // leaderboard rival names; empty: numbered stand-ins
    std::string host = "127.0.0.1";
    int port = 8081;                     // 0: any free port
    std::optional<int64_t> epoch;        // scenario T0 (Unix s); default: when the backend is made
    std::filesystem::path collectFile;   // empty: batches are checked and counted, not kept
    double slowSeconds = 3;              // delay of the "slow" fault
    double hangSeconds = 120;            // how long a "hang" holds its answer at most
    size_t maxBodyBytes = 1u << 20;      // larger request bodies are refused (413)
    int threads = 64;                    // concurrent requests, hanging ones included
    double requestSeconds = 5;           // a connection that takes longer to send a request is cut
    std::function<int64_t()> nowMicros;  // real time in Unix microseconds; default: system clock
};

class Backend {
public:
    explicit Backend(BackendOptions options);
    ~Backend();  // stops serving
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    // Binds and serves on a background thread. Returns the bound port, or -1 (logged).
    int Start();
    // Wakes held (slow, hanging) answers, stops listening and joins the server's threads.
    void Stop();
    int Port() const;
    std::string BaseUrl() const;  // "http://host:port/"

    // The answers themselves.
    int64_t Epoch() const;
    int64_t ClockOffset() const;
    void SetClockOffset(int64_t seconds);
    int64_t NowMicros() const;  // real time plus the offset
    std::string TimeJson() const;
    std::string ConfigJson() const;
    std::vector<ScenarioEvent> Events() const;
    std::optional<std::string> EventJson(std::string_view eventId) const;  // nullopt: unknown
    std::string ScenarioName() const;
    bool SetScenario(std::string_view name);  // false (unchanged) when it cannot be loaded
    std::string StateJson() const;
    FaultTable& Faults();

    // Writes <out>/api/event/<id> for every event of the current scenario and <out>/config, so
    // a static web server can answer those paths too.
    bool WriteStatic(const std::filesystem::path& out) const;

    // 127.0.0.0/8, ::1 and IPv4-mapped loopback.
    static bool IsLoopbackPeer(std::string_view address);
    // "2025-03-01T10:00:00.000000+00:00"
    static std::string IsoTime(int64_t unixMicros);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vestara::server

// Per-endpoint fault switches, so the game's fallbacks can be tried against a misbehaving server:
// an HTML page instead of JSON, an empty body, 404, 500, a slow answer or one that never comes.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vestara::server {

enum class FaultMode { Ok, Html, Empty, NotFound, ServerError, Slow, Hang };

class FaultTable {
public:
    // "time", "backup-time", "export", "cdn", "event", "config", "collect".
    static const std::vector<std::string>& Endpoints();
    static bool IsEndpoint(std::string_view name);
    // "ok", "html", "empty", "404", "500", "slow", "hang".
    static std::optional<FaultMode> ParseMode(std::string_view text);
    static std::string ModeName(FaultMode mode);

    FaultMode Get(const std::string& endpoint) const;
    // False for an unknown endpoint. "all" sets every endpoint.
    bool Set(const std::string& endpoint, FaultMode mode);
    std::map<std::string, std::string> Snapshot() const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, FaultMode> modes_;
};

}  // namespace vestara::server

/*
 * Maps endpoint names to the fault they should show, under one mutex, with a missing entry meaning
 * Ok. Names are checked when a fault is set, so the map holds listed endpoints only, while Get
 * answers Ok for an unknown name instead of failing.
 */
#include "vestara-server/FaultTable.h"

#include <algorithm>

namespace vestara::server {

namespace {
struct ModeText {
    FaultMode mode;
    const char* name;
};
// ParseMode and ModeName both search this table, so a mode without a row here could not be parsed
// and would print as "ok".
constexpr ModeText kModes[] = {{FaultMode::Ok, "ok"},         {FaultMode::Html, "html"},
                               {FaultMode::Empty, "empty"},   {FaultMode::NotFound, "404"},
                               {FaultMode::ServerError, "500"}, {FaultMode::Slow, "slow"},
                               {FaultMode::Hang, "hang"}};
}  // namespace

const std::vector<std::string>& FaultTable::Endpoints() {
    static const std::vector<std::string> kEndpoints = {"time", "backup-time", "export", "cdn",
                                                        "event", "config",      "collect"};
    return kEndpoints;
}

bool FaultTable::IsEndpoint(std::string_view name) {
    const auto& all = Endpoints();
    return std::find(all.begin(), all.end(), name) != all.end();
}

std::optional<FaultMode> FaultTable::ParseMode(std::string_view text) {
    for (const auto& m : kModes) {
        if (text == m.name) return m.mode;
    }
    return std::nullopt;
}

std::string FaultTable::ModeName(FaultMode mode) {
    for (const auto& m : kModes) {
        if (m.mode == mode) return m.name;
    }
    return "ok";
}

FaultMode FaultTable::Get(const std::string& endpoint) const {
    std::lock_guard lock(mutex_);
    auto it = modes_.find(endpoint);
    return it == modes_.end() ? FaultMode::Ok : it->second;
}

bool FaultTable::Set(const std::string& endpoint, FaultMode mode) {
    std::lock_guard lock(mutex_);
    // Tested before IsEndpoint, which would refuse "all" because it is not in the list.
    if (endpoint == "all") {
        for (const auto& e : Endpoints()) modes_[e] = mode;
        return true;
    }
    if (!IsEndpoint(endpoint)) return false;
    modes_[endpoint] = mode;
    return true;
}

std::map<std::string, std::string> FaultTable::Snapshot() const {
    std::lock_guard lock(mutex_);
    std::map<std::string, std::string> out;
    // Walks the endpoint list rather than the map, so endpoints that were never set also appear,
    // as "ok".
    for (const auto& e : Endpoints()) {
        auto it = modes_.find(e);
        out[e] = ModeName(it == modes_.end() ? FaultMode::Ok : it->second);
    }
    return out;
}

}  // namespace vestara::server

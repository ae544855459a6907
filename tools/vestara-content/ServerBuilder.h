// The development backend's extra tree: published-value scenarios ({"description", "parameters":
// {key: text}}, event dates written as "${T0+N}" placeholders the backend replaces with the
// scenario epoch plus N seconds), the newer export files some scenarios serve, and one generated
// leaderboard per event.
#pragma once

#include "vestara-content/BuildContext.h"

namespace vestara::content {

class ServerBuilder {
public:
    explicit ServerBuilder(BuildContext& ctx) : ctx_(ctx) {}
    void Write();

    // The event record for the catalogue, with dates as tokens relative to the scenario epoch.
    Json EventRecord(const Json& source) const;
    // A served leaderboard: 100 rivals, names from a seeded start, cumulative daily totals.
    static Json Leaderboard(int eventId, int64_t lengthSeconds, const std::vector<std::string>& names);

    static std::string Token(int64_t offset);

private:
    void WriteScenario(const std::string& name, const Json& scenario);
    Json Overlay(const std::string& file, const Json& change) const;

    BuildContext& ctx_;
};

}  // namespace vestara::content

// Rival lines for event leaderboards: 100 consecutive names from a random start (wrapping), one
// cumulative total per event day built from random daily gains, and an avatar from the nine
// leaderboard avatars. Seeded by the event id on the server, so every request agrees.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vestara {
class Rng;
}

namespace vestara::server {

struct GenUserModel {
    std::string name;
    std::string avatar;
    std::vector<int> scores;  // cumulative total at the end of day 0, 1, ...
};

class LeaderboardGenerator {
public:
    static constexpr int kRivals = 100;
    static constexpr int kMinScoreInDay = 240;  // inclusive
    static constexpr int kMaxScoreInDay = 500;  // exclusive
    static constexpr int kMinDays = 7;
    static constexpr int kMaxDays = 1000;       // bounds the answer for absurd event lengths
    static const std::vector<std::string>& Avatars();

    // An empty list is replaced by numbered stand-in names (with a warning).
    explicit LeaderboardGenerator(std::vector<std::string> names);

    std::vector<GenUserModel> Generate(int numDay, int maxScoreInDay, Rng& rng) const;
    // The board served for an event: seeded by the id, default daily gains.
    std::vector<GenUserModel> ForEvent(std::string_view eventId, int numDay) const;

    // Days stored per rival: the event's length in days, rounded up, plus one; at least 7.
    static int DaysForEvent(int64_t startDate, int64_t endDate);
    static uint64_t SeedFor(std::string_view eventId);

    // {"leaderboards":[{"name","avatar","scores"}...]}: the tool's output form.
    static std::string GenJson(const std::vector<GenUserModel>& lines);
    // {"success":"true","code":200,"data":{"leader_boards":[{..., "isPlayer":false}...]}}.
    static std::string ServedJson(const std::vector<GenUserModel>& lines);

    // A names file: a JSON array of strings (or an object holding one under "names"), or plain
    // text with one name per line (blank lines and lines starting with '#' skipped). Absent or
    // unreadable: nullopt with a log line.
    static std::optional<std::vector<std::string>> ReadNames(const std::filesystem::path& file);

    const std::vector<std::string>& Names() const { return names_; }

private:
    std::vector<std::string> names_;
};

}  // namespace vestara::server

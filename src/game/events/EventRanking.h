// The rules of an event leaderboard and its texts, apart from any screen: which answers are a
// leaderboard at all, the order of the lines on a day with the player's own line, the final rank
// against the rivals' totals, and the clock, place and date texts the event screens show.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/content/ApiRecords.h"

namespace vestara {

class EventRanking {
public:
    static constexpr size_t kBoardSize = 100;

    // A usable board: at least one line, every line with the same number (above 0) of scores.
    static bool Usable(const std::vector<EventUserModel>& lines);
    // The cached form {"leader_boards": [...]}, or a server answer's "data" object; nullopt
    // (logged, naming source) when the text does not parse or the board is not usable.
    static std::optional<std::vector<EventUserModel>> ReadBoard(std::string_view text, std::string_view source);
    static std::optional<std::vector<EventUserModel>> ReadAnswer(std::string_view body, std::string_view source,
                                                                 std::string* dataJson);
    // The player's line: as long as the first rival's scores, every day the player's total.
    static EventUserModel PlayerLine(const std::vector<EventUserModel>& rivals, const std::string& name, int32_t total);
    // day clamped to the lines' days.
    static int32_t ClampDay(const std::vector<EventUserModel>& lines, int32_t day);
    // Lines ordered by their total on the (clamped) day, highest first and stable; with more than
    // 100 lines and the player among the first 100, the 101st line goes.
    static std::vector<EventUserModel> Order(std::vector<EventUserModel> lines, int32_t day);
    // The rank against the rivals' totals (lowest first): 1 + the place of the first total below
    // the score, highest first; nullopt when no total is below it.
    static std::optional<int32_t> FinalRank(const std::vector<int32_t>& ascending, int32_t score);

    // "1st", "2nd", "3rd", else the number and "th".
    static std::string Place(int32_t rank);
    // "{0:D2}d {1:D2}h {2:D2}m" of a span in seconds (0 when negative).
    static std::string DaysHoursMinutes(int64_t seconds);
    // "{0:D2}d {1:D2}h" with at least a whole day, else "{0:D2}h {1:D2}m".
    static std::string ShortSpan(int64_t seconds);
    // "dd/MM/yyyy" of a Unix time (UTC).
    static std::string Date(int64_t unix);
};

}  // namespace vestara

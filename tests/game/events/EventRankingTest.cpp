// Event leaderboards apart from the screens: which answers are boards at all, the order of the
// lines with the player's own line, the final rank, and the clock, place and date texts.
#include "game/events/EventRanking.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace vestara {
namespace {

using nlohmann::json;

// A line of another player: isPlayer is false, so PlayerPlace passes over it.
EventUserModel Rival(const std::string& name, std::vector<int32_t> scores) { return {name, "Layer-1", std::move(scores), false}; }

// n rivals whose totals on their only day are 100 * (n - i): highest first.
std::vector<EventUserModel> Rivals(int n) {
    // For n = 100 the totals run from 10000 down to 100, so the 10th rival has 100 * 91 = 9100.
    std::vector<EventUserModel> lines;
    for (int i = 0; i < n; ++i) lines.push_back(Rival("r" + std::to_string(i), {100 * (n - i)}));
    return lines;
}

// Places count from 1; -1 means that no line is the player's own.
int PlayerPlace(const std::vector<EventUserModel>& lines) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].isPlayer) return static_cast<int>(i) + 1;
    return -1;
}

TEST(EventRankingTest, OnlyANonEmptyBoardOfEqualNonZeroDaysIsAccepted) {
    // A line with two days. The ragged row pairs it with a line of one day, and a board whose
    // lines differ in days is refused whole.
    const json line = {{"name", "a"}, {"avatar", "Layer-1"}, {"scores", {1, 2}}};
    struct Case {
        const char* what;
        std::string body;
        bool accepted;
    } cases[] = {
        {"empty body", "", false},
        {"html", "<html><body>502 Bad Gateway</body></html>", false},
        {"maintenance object", R"({"error":"maintenance","version":100})", false},
        {"200 without data", R"({"success":"true","code":200})", false},
        {"data not an object", R"({"data":[1,2]})", false},
        {"empty list", R"({"data":{"leader_boards":[]}})", false},
        {"lines without scores", json{{"data", {{"leader_boards", {{{"name", "a"}, {"scores", json::array()}}}}}}}.dump(), false},
        {"ragged", json{{"data", {{"leader_boards", {line, {{"name", "b"}, {"scores", {1}}}}}}}}.dump(), false},
        {"good", json{{"success", "true"}, {"code", 200}, {"data", {{"leader_boards", {line, line}}}}}.dump(), true},
    };
    for (const auto& c : cases) {
        std::string kept;
        // Besides the lines, the call fills kept with the text meant for the cache, which is
        // checked only for accepted answers.
        auto lines = EventRanking::ReadAnswer(c.body, c.what, &kept);
        EXPECT_EQ(lines.has_value(), c.accepted) << c.what;
        if (!c.accepted) continue;
        EXPECT_EQ(lines->size(), 2u);
        // What is kept is the cached form, which reads back as the same board.
        auto again = EventRanking::ReadBoard(kept, "cache");
        // Must hold before the next line dereferences the result.
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(*again, *lines);
    }
}

TEST(EventRankingTest, ThePlayerRanksBelowEqualRivalsAndTheListKeepsAHundredLines) {
    // Ordering 100 rivals and the player gives 101 lines. Normally the last is cut, so the rival
    // with 100 goes and 200 ends the list. If the player is last, at place 101, the line is kept
    // and the list has 101, so players always find themselves.
    struct Case {
        const char* what;
        int32_t total;
        int place;
        size_t lines;
        int32_t lastTotal;  // the last line's total
    } cases[] = {
        {"equal to the 10th rival", 100 * 91, 11, 100, 200},  // the lowest rival (100) goes
        {"above every rival", 100000, 1, 100, 200},
        {"below every rival", 5, 101, 101, 5},
    };
    for (const auto& c : cases) {
        std::vector<EventUserModel> lines = Rivals(100);
        // PlayerLine is given the rivals' lines because it needs their number of days to build a
        // line of the same length.
        lines.push_back(EventRanking::PlayerLine(lines, "me", c.total));
        auto ordered = EventRanking::Order(lines, 0);
        EXPECT_EQ(PlayerPlace(ordered), c.place) << c.what;
        EXPECT_EQ(ordered.size(), c.lines) << c.what;
        EXPECT_EQ(ordered.back().scores[0], c.lastTotal) << c.what;
    }
}

TEST(EventRankingTest, TheDayShownIsClampedToTheBoardsDays) {
    // The leader depends on the day: on day 0 b leads with 25 to 10, on the last day a leads with
    // 30 to 27. Day 9 is clamped to index 2, so a comes first.
    std::vector<EventUserModel> lines = {Rival("a", {10, 20, 30}), Rival("b", {25, 26, 27})};
    EXPECT_EQ(EventRanking::ClampDay(lines, -2), 0);
    EXPECT_EQ(EventRanking::ClampDay(lines, 1), 1);
    EXPECT_EQ(EventRanking::ClampDay(lines, 9), 2);
    EXPECT_EQ(EventRanking::Order(lines, 0).front().name, "b");
    EXPECT_EQ(EventRanking::Order(lines, 9).front().name, "a") << "the last day decides after it";
    // The player has one total, repeated for each of the board's three days, so the line can be
    // ordered on whichever day is shown.
    EXPECT_EQ(EventRanking::PlayerLine(lines, "me", 7).scores, (std::vector<int32_t>{7, 7, 7}));
}

TEST(EventRankingTest, TheFinalRankIsThePlaceOfTheFirstRivalTotalBelowTheScore) {
    // FinalRank is given the totals lowest first, the reverse of the displayed order.
    const std::vector<int32_t> ascending = {100, 200, 300, 300, 500};
    struct Case {
        int32_t score;
        std::optional<int32_t> rank;
    } cases[] = {{0, std::nullopt}, {100, std::nullopt}, {101, 5}, {300, 4}, {301, 2}, {900, 1}};
    // The rank counts from the top down to the highest total strictly below the score. For 300
    // that is 200, the 4th from the top; for 301 it is the upper 300, the 2nd. A score of 100 has
    // no total below it and gets no rank.
    for (const auto& c : cases) EXPECT_EQ(EventRanking::FinalRank(ascending, c.score), c.rank) << c.score;
}

TEST(EventRankingTest, TextsOfPlacesClocksAndDates) {
    EXPECT_EQ(EventRanking::Place(1), "1st");
    EXPECT_EQ(EventRanking::Place(2), "2nd");
    EXPECT_EQ(EventRanking::Place(3), "3rd");
    EXPECT_EQ(EventRanking::Place(7), "7th");
    // Only 1, 2 and 3 themselves have their own endings; 21 takes th like the rest.
    EXPECT_EQ(EventRanking::Place(21), "21th");
    EXPECT_EQ(EventRanking::DaysHoursMinutes(23 * 3600 + 5 * 60), "00d 23h 05m");
    // A time already past reads as zero and not as a negative span.
    EXPECT_EQ(EventRanking::DaysHoursMinutes(-30), "00d 00h 00m");
    // Under a day the short form gives hours and minutes; from a day on it gives days and hours
    // and drops the minutes.
    EXPECT_EQ(EventRanking::ShortSpan(23 * 3600 + 5 * 60), "23h 05m");
    EXPECT_EQ(EventRanking::ShortSpan(2 * 86400 + 3 * 3600), "02d 03h");
    // The instant is 22:13:20 UTC on 14 November 2023, written with the day first.
    EXPECT_EQ(EventRanking::Date(1700000000), "14/11/2023");
}

}  // namespace
}  // namespace vestara

/*
 * Checks generated rival boards at three levels: the raw lines from Generate, the per-event boards
 * from ForEvent, and the two JSON renderings of those lines. A shared checker holds the structural
 * rules, so its callers supply only names, day count and score limit. Explicit Rng seeds make the
 * random cases repeatable, while ForEvent takes just an event id and a day count and is compared
 * across two instances built from the same names. The name reader is tested on small files written
 * to a temporary directory.
 */
#include "vestara-server/LeaderboardGenerator.h"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ServerTestSupport.h"
#include "engine/core/Rng.h"

namespace vestara::server {
namespace {

using testing::DataDir;
using testing::TempDir;
using testing::WriteText;

std::vector<std::string> FixtureNames() { return *LeaderboardGenerator::ReadNames(DataDir() / "names.txt"); }

// The invariants every board keeps: 100 lines, consecutive names from one start with
// wrap-around, one of the nine avatars, per-day gains in [240, max).
void ExpectValidBoard(const std::vector<GenUserModel>& lines, const std::vector<std::string>& names, int days,
                      int maxScoreInDay) {
    // Fatal, because lines[0] is read next and an empty board has no such element.
    ASSERT_EQ(lines.size(), 100u);
    // The first line's name reveals the start index. This needs distinct names: with a repeated
    // one, find would return the earlier position and the expected sequence could shift.
    auto first = std::find(names.begin(), names.end(), lines[0].name);
    ASSERT_NE(first, names.end());
    size_t start = static_cast<size_t>(first - names.begin());
    const auto& avatars = LeaderboardGenerator::Avatars();
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].name, names[(start + i) % names.size()]) << "line " << i;
        EXPECT_NE(std::find(avatars.begin(), avatars.end(), lines[i].avatar), avatars.end()) << lines[i].avatar;
        ASSERT_EQ(lines[i].scores.size(), static_cast<size_t>(days));
        // Scores are running totals, so starting from 0 makes the first score count as the first
        // day's gain. Scores 250 and 600 mean gains of 250 and 350.
        int previous = 0;
        for (int score : lines[i].scores) {
            int gain = score - previous;
            EXPECT_GE(gain, 240);
            EXPECT_LT(gain, maxScoreInDay);
            previous = score;
        }
    }
}

TEST(LeaderboardGenerator, BoardsKeepTheRulesAndWrapTheNameList) {
    auto names = FixtureNames();
    ASSERT_EQ(names.size(), 7u);  // far fewer than 100, so every board wraps many times
    LeaderboardGenerator generator(names);
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        Rng rng(seed);
        ExpectValidBoard(generator.Generate(7, 500, rng), names, 7, 500);
    }
    // A limit of 260 leaves only gains from 240 to 259, which tests the range close to its lower
    // bound.
    Rng rng(99);
    ExpectValidBoard(generator.Generate(3, 260, rng), names, 3, 260);
}

TEST(LeaderboardGenerator, StartIndexAndAvatarsVary) {
    auto names = FixtureNames();
    LeaderboardGenerator generator(names);
    std::set<std::string> firstNames, avatars;
    // The seeds are fixed, so the result is repeatable, but a change in how the generator draws
    // from Rng can change which names come first. One-day boards suffice, as scores are not looked
    // at.
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        Rng rng(seed);
        auto lines = generator.Generate(1, 500, rng);
        firstNames.insert(lines[0].name);
        for (const auto& l : lines) avatars.insert(l.avatar);
    }
    EXPECT_EQ(firstNames.size(), names.size());  // every start index is reachable
    EXPECT_EQ(avatars.size(), 9u);
}

TEST(LeaderboardGenerator, AnEventAlwaysGetsTheSameBoard) {
    LeaderboardGenerator generator(FixtureNames());
    auto a = generator.ForEvent("101", 8);
    // A second instance with freshly read names shows that the board depends on the inputs and not
    // on state kept in the first generator.
    auto b = LeaderboardGenerator(FixtureNames()).ForEvent("101", 8);
    auto other = generator.ForEvent("102", 8);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].name, b[i].name);
        EXPECT_EQ(a[i].avatar, b[i].avatar);
        EXPECT_EQ(a[i].scores, b[i].scores);
    }
    // One line with other scores is enough. Names are not compared, since two events may start at
    // the same index.
    bool differs = false;
    for (size_t i = 0; i < a.size(); ++i) differs |= a[i].scores != other[i].scores;
    EXPECT_TRUE(differs);
}

TEST(LeaderboardGenerator, DaysAreTheEventLengthPlusOneAtLeastSeven) {
    // The expected values fit a length rounded up to whole days, plus one, held between 7 and
    // 1000. 6 * 86400 + 1 seconds round up to 7 days and give 8.
    struct Case {
        int64_t start, end;
        int days;
    } cases[] = {
        {0, 0, 7},                       // no length
        {100, 50, 7},                    // end before start
        {0, 4 * 86400, 7},               // 4 days + 1 = 5 -> 7
        {0, 6 * 86400, 7},               // exactly 6 days + 1
        {0, 6 * 86400 + 1, 8},           // a second over 6 days counts as a 7th day
        {0, 10 * 86400, 11},
        {0, int64_t{5000} * 86400, 1000},  // bounded
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LeaderboardGenerator::DaysForEvent(c.start, c.end), c.days) << c.start << " .. " << c.end;
    }
}

TEST(LeaderboardGenerator, JsonFormsUseTheirOwnKeys) {
    LeaderboardGenerator generator(FixtureNames());
    auto lines = generator.ForEvent("7", 7);
    auto gen = nlohmann::json::parse(LeaderboardGenerator::GenJson(lines));
    ASSERT_EQ(gen["leaderboards"].size(), 100u);
    // Counting the keys catches an extra field, such as the isPlayer of the served form.
    EXPECT_EQ(gen["leaderboards"][0].size(), 3u);  // name, avatar, scores
    EXPECT_EQ(gen["leaderboards"][0]["scores"].size(), 7u);

    auto served = nlohmann::json::parse(LeaderboardGenerator::ServedJson(lines));
    // success is the text "true" while code is a number; a JSON boolean would fail this
    // comparison.
    EXPECT_EQ(served["success"], "true");
    EXPECT_EQ(served["code"], 200);
    const auto& board = served["data"]["leader_boards"];
    ASSERT_EQ(board.size(), 100u);
    EXPECT_EQ(board[0]["isPlayer"], false);
    EXPECT_EQ(board[0]["name"], lines[0].name);
    EXPECT_EQ(board[0]["scores"].get<std::vector<int>>(), lines[0].scores);
}

TEST(LeaderboardGenerator, NamesFilesInEitherFormat) {
    TempDir dir;
    // The number 5 is skipped instead of spoiling the list, and the spaces around Bella are
    // trimmed.
    WriteText(dir.Path() / "a.json", R"(["Anna", " Bella ", 5, "Cara"])");
    WriteText(dir.Path() / "b.json", R"({"names": ["Dora"]})");
    // Mixes CRLF and LF endings, so a carriage return left on a name would show up as a mismatch.
    WriteText(dir.Path() / "c.txt", "# comment\r\nEva\r\n\r\n  Faye  \n");
    WriteText(dir.Path() / "bad.json", R"({"names": 3})");
    WriteText(dir.Path() / "empty.txt", "\n# nothing\n");
    EXPECT_EQ(*LeaderboardGenerator::ReadNames(dir.Path() / "a.json"), (std::vector<std::string>{"Anna", "Bella", "Cara"}));
    EXPECT_EQ(*LeaderboardGenerator::ReadNames(dir.Path() / "b.json"), (std::vector<std::string>{"Dora"}));
    EXPECT_EQ(*LeaderboardGenerator::ReadNames(dir.Path() / "c.txt"), (std::vector<std::string>{"Eva", "Faye"}));
    // A wrong type, a file with no names left and an absent file all give no result, rather than
    // an empty list.
    EXPECT_FALSE(LeaderboardGenerator::ReadNames(dir.Path() / "bad.json"));
    EXPECT_FALSE(LeaderboardGenerator::ReadNames(dir.Path() / "empty.txt"));
    EXPECT_FALSE(LeaderboardGenerator::ReadNames(dir.Path() / "missing.txt"));
    // No names at all still gives a full board.
    LeaderboardGenerator fallback({});
    EXPECT_EQ(fallback.ForEvent("1", 7).size(), 100u);
}

}  // namespace
}  // namespace vestara::server

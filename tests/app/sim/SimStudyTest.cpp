/*
 * Builds a small study in a temporary folder and checks SimStudy's figures against numbers worked
 * by hand. Player writes the folder layout that Load reads, WriteCsv then puts its tables in the
 * same folder, and Read brings them back as text. The percentile test touches no files.
 */
#include "app/sim/SimStudy.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/TempDir.h"

namespace vestara {
namespace {

namespace fs = std::filesystem;

// The stream closes on return, so the lines are on file before Load opens them; a second call for
// the same id replaces them.
void Player(const fs::path& dir, const std::string& id, const std::vector<std::string>& lines) {
    fs::create_directories(dir / "players" / id);
    std::ofstream out(dir / "players" / id / "lines.jsonl");
    for (const std::string& line : lines) out << line << '\n';
}

// A file that cannot be opened reads as an empty string, so a missing table shows up as a failed
// comparison.
std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SimStudy, PercentilesInterpolateBetweenTheSortedValues) {
    // The position is q * (n - 1) in sorted order: for four values at 0.5 it is 1.5, halfway
    // between 2 and 3. The input need not be sorted, and no values give 0.
    struct Row {
        std::vector<double> values;
        double q, expected;
    } rows[] = {
        {{}, 0.5, 0},           {{7}, 0.9, 7},          {{3, 1, 2}, 0.5, 2},
        {{1, 2, 3, 4}, 0.5, 2.5}, {{0, 10}, 0.1, 1},    {{0, 10}, 2.0, 10},  // a fraction past the end reads the last
    };
    for (const Row& row : rows) EXPECT_DOUBLE_EQ(SimStudy::Percentile(row.values, row.q), row.expected);
}

// Two players' lines, one of them stuck on its second day and one line that is not JSON.
TEST(SimStudy, PlayersLinesBecomeDaysMatchesAndTheSummaryTable) {
    testing::TempDir dir;
    Player(dir.Path(), "p00000",
           {R"({"kind":"match","day":0,"level":1,"result":"win"})", R"({"kind":"match","day":0,"level":1,"result":"lose"})",
            R"({"kind":"day","day":0,"level":1,"wins":1,"losses":1,"cash":1200,"gems":10,"items_owned":2,)"
            R"("events_joined":1,"event_matches":1,"event_results":[{"event":"Quick Sprint","rank":3},{"event":"Gala Night","rank":17}],)"
            R"("ledger":{"cash_in":{"normal_result":300},"cash_out":{"normal_buy_item":100},"ads":{"normal_x3_cash":1}}})",
            R"({"kind":"summary","status":0})"});
    // The empty ledger and the absent event fields must come out as zeros in days.csv.
    Player(dir.Path(), "p00001",
           {R"({"kind":"match","day":0,"level":1,"result":"win"})", "not json",
            R"({"kind":"day","day":0,"level":1,"wins":1,"losses":0,"cash":1000,"gems":10,"ledger":{}})",
            R"({"kind":"summary","status":3})"});
    // A player the game stopped with a required update: not stuck, counted apart.
    Player(dir.Path(), "p00002", {R"({"kind":"summary","status":4,"stopped":"the game requires an update"})"});
    SimStudy study = SimStudy::Load(dir.Path());
    EXPECT_EQ(study.players, (std::vector<std::string>{"p00000", "p00001", "p00002"}));
    EXPECT_EQ(study.stuckPlayers, (std::vector<std::string>{"p00001"}));
    EXPECT_EQ(study.updateRequiredPlayers, (std::vector<std::string>{"p00002"}));
    EXPECT_EQ(study.badLines, 1);
    // p00002 has no day line, so it adds no day and stays out of the averages below.
    ASSERT_EQ(study.days.size(), 2u);
    // Matches at level 0 (before the first win): two wins of three; at level 1: the loss.
    auto byLevel = study.WinsByLevel();
    // Pairs are wins, then matches. A win's line carries the level reached, so both level 1 wins
    // count at level 0.
    EXPECT_EQ(byLevel[0], (std::pair<int64_t, int64_t>{2, 2}));
    EXPECT_EQ(byLevel[1], (std::pair<int64_t, int64_t>{0, 1}));
    auto summaries = study.Summaries();
    ASSERT_EQ(summaries.size(), 1u);
    // Wins are pooled over matches, 2 of 3; the mean of the two players' own rates would be 0.75.
    EXPECT_DOUBLE_EQ(summaries[0].winRate, 2.0 / 3);
    EXPECT_DOUBLE_EQ(summaries[0].cashMedian, 1100);
    EXPECT_DOUBLE_EQ(summaries[0].cashIn, 150) << "per player";
    EXPECT_DOUBLE_EQ(summaries[0].ads, 0.5);

    std::string error;
    ASSERT_TRUE(study.WriteCsv(dir.Path(), error)) << error;
    const std::string summary = Read(dir.Path() / "summary.csv");
    EXPECT_EQ(summary.substr(0, summary.find('\n')),
              "day,players,level_p10,level_median,level_p90,win_rate,cash_p10,cash_median,cash_p90,gems_median,"
              "cash_in_mean,cash_out_mean,gems_in_mean,gems_out_mean,ads_mean");
    // The 10th percentile of cash 1000 and 1200 is 1000 + 0.1 * 200 = 1020. The newlines at both
    // ends pin the whole row.
    EXPECT_NE(summary.find("\n0,2,1,1,1,0.666667,1020,1100,1180,10,150,50,0,0,0.5\n"), std::string::npos) << summary;
    EXPECT_NE(Read(dir.Path() / "flows.csv").find("p00000,0,cash_in,normal_result,300"), std::string::npos);
    // The events joined and the places of the day's results, per player and day.
    const std::string days = Read(dir.Path() / "days.csv");
    EXPECT_EQ(days.substr(0, days.find('\n')),
              "player,day,level,wins,losses,win_rate,cash,gems,cash_in,cash_out,gems_in,gems_out,ads,items_owned,"
              "events_joined,event_matches,event_ranks");
    // Ranks are joined with semicolons because commas part the columns; a player without results
    // ends in an empty field.
    EXPECT_NE(days.find("\np00000,0,1,1,1,0.5,1200,10,300,100,0,0,1,2,1,1,3;17\n"), std::string::npos) << days;
    EXPECT_NE(days.find("\np00001,0,1,1,0,1,1000,10,0,0,0,0,0,0,0,0,\n"), std::string::npos) << days;
}

}  // namespace
}  // namespace vestara

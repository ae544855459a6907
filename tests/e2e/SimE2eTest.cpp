// The economy simulator end to end: a small study of bot players with a file of remote values,
// run whole and as two shards; the merged shards are the whole study, the tables and the report
// are written, a comparison page draws both, and a configuration that does not exist is refused.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "e2e/DriverProcess.h"
#include "support/TempDir.h"

namespace vestara::testing {
namespace {

namespace fs = std::filesystem;
constexpr DriverProcess::Millis kStudyTime{110000};

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int Sim(std::vector<std::string> args, std::string* err = nullptr) {
    args.insert(args.begin(), VESTARA_SIM_BINARY);
    DriverProcess::Outcome run = DriverProcess::Run(args, "", kStudyTime);
    if (err) *err = run.err;
    return run.status.value_or(-1);
}

TEST(SimE2e, AStudyRunsWholeOrInShardsThatMergeIntoTheSameTables) {
    TempDir dir;
    const fs::path values = dir.Path() / "values.json";
    std::ofstream(values) << R"({"level_win": "2"})";
    const std::vector<std::string> plan = {"--players", "2", "--days", "1", "--per-day", "1", "--jobs", "2",
                                           "--config", values.string(), "--seed", "4"};
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> args = plan;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    std::string err;
    ASSERT_EQ(Sim(with({"--out", (dir.Path() / "whole").string()}), &err), 0) << err;
    ASSERT_EQ(Sim(with({"--shard", "0/2", "--out", (dir.Path() / "s0").string()}), &err), 0) << err;
    ASSERT_EQ(Sim(with({"--shard", "1/2", "--out", (dir.Path() / "s1").string()}), &err), 0) << err;
    ASSERT_EQ(Sim({"merge", "--out", (dir.Path() / "merged").string(), (dir.Path() / "s0").string(),
                   (dir.Path() / "s1").string()}, &err), 0) << err;

    const std::string summary = Read(dir.Path() / "whole" / "summary.csv");
    EXPECT_EQ(summary.substr(0, summary.find(',')), "day");
    EXPECT_NE(summary.find("\n0,2,"), std::string::npos) << "day 0 of both players: " << summary;
    EXPECT_NE(Read(dir.Path() / "whole" / "config.json").find("level_win"), std::string::npos) << "the values played";
    for (const char* table : {"days.csv", "flows.csv", "summary.csv"})
        EXPECT_EQ(Read(dir.Path() / "merged" / table), Read(dir.Path() / "whole" / table)) << table;
    const std::string report = Read(dir.Path() / "whole" / "report.html");
    for (const char* chart : {"Level by day", "Win rate by level", "Cash by day", "Income by source", "Spend by sink",
                              "Ads watched per player per day"})
        EXPECT_NE(report.find(chart), std::string::npos) << chart;
    EXPECT_EQ(report.find("<script"), std::string::npos) << "self-contained, nothing runs";

    const fs::path page = dir.Path() / "compare.html";
    ASSERT_EQ(Sim({"compare", (dir.Path() / "whole").string(), (dir.Path() / "merged").string(), "--out", page.string()}), 0);
    EXPECT_NE(Read(page).find("dashed"), std::string::npos);

    // A shard of another study does not merge; an unknown scenario is refused before any play.
    EXPECT_NE(Sim({"merge", "--out", (dir.Path() / "bad").string(), (dir.Path() / "s0").string(), (dir.Path() / "whole").string()}), 0);
    EXPECT_EQ(Sim({"--players", "1", "--days", "1", "--config", "no-such-scenario", "--out", (dir.Path() / "x").string()}, &err), 1);
    EXPECT_NE(err.find("no scenario or file 'no-such-scenario'"), std::string::npos) << err;
}

}  // namespace
}  // namespace vestara::testing

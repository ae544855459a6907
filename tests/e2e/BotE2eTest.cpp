// The bot plays a fresh install by itself (vestara --autoplay): two short days through every
// screen the game has, its lines adding up day by day and in its summary; and the same seed,
// policy and configuration give the same lines, byte for byte.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/BackendProcess.h"
#include "e2e/DriverProcess.h"
#include "support/TempDir.h"

namespace vestara::testing {
namespace {

using json = nlohmann::json;
constexpr DriverProcess::Millis kBotTime{110000};

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Plays a fresh install; the lines it wrote.
std::string Autoplay(const TempDir& dir, const std::vector<std::string>& bot, std::optional<int>& status) {
    std::vector<std::string> argv = {VESTARA_BINARY, "--headless", "--autoplay", "--data-dir", (dir.Path() / "data").string(),
                                     "--content", VESTARA_CONTENT, "--time", "1700000000", "--log-level", "warn",
                                     "--out", (dir.Path() / "lines.jsonl").string()};
    argv.insert(argv.end(), bot.begin(), bot.end());
    DriverProcess::Outcome run = DriverProcess::Run(argv, "", kBotTime);
    status = run.status;
    if (run.status != 0) ADD_FAILURE() << run.err;
    return ReadAll(dir.Path() / "lines.jsonl");
}

TEST(BotE2e, TwoDaysOfPlayThroughEveryScreenAddUp) {
    TempDir dir;
    std::optional<int> status;
    const std::string text = Autoplay(dir, {"--days", "2", "--per-day", "2", "--seed", "5", "--policy", "ads-always"}, status);
    ASSERT_EQ(status, 0);
    std::vector<json> matches, days;
    json summary;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        json j = json::parse(line, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << line;
        if (j["kind"] == "summary") summary = j;
        if (j["kind"] == "match") matches.push_back(j);
        if (j["kind"] == "day") days.push_back(j);
    }
    ASSERT_EQ(matches.size(), 4u);
    ASSERT_EQ(days.size(), 2u);
    ASSERT_EQ(summary["kind"], "summary");
    EXPECT_EQ(summary["balanced"], true) << summary.dump();
    EXPECT_EQ(summary["matches"], 4);

    // Each day's balances are the day before's plus what it earned less what it spent.
    int64_t cash = summary["start_cash"], gems = summary["start_gems"];
    for (const json& day : days) {
        auto sum = [](const json& book) {
            int64_t total = 0;
            for (const auto& [placement, amount] : book.items()) total += amount.get<int64_t>();
            return total;
        };
        cash += sum(day["ledger"]["cash_in"]) - sum(day["ledger"]["cash_out"]);
        gems += sum(day["ledger"]["gems_in"]) - sum(day["ledger"]["gems_out"]);
        EXPECT_EQ(day["cash"], cash) << day.dump();
        EXPECT_EQ(day["gems"], gems) << day.dump();
        EXPECT_EQ(day["matches"], 2);
    }
    // The first match is the tutorial's, won; every match was judged and paid; ads were watched.
    EXPECT_EQ(matches[0]["result"], "win");
    int64_t level = 0;
    for (const json& match : matches) {
        EXPECT_TRUE(match["result"] == "win" || match["result"] == "lose") << match.dump();
        EXPECT_GT(match["reward"].get<int64_t>(), 0) << match.dump();
        EXPECT_FALSE(match["worn"].empty()) << match.dump();
        EXPECT_FALSE(match["task"].get<std::string>().empty()) << match.dump();
        EXPECT_GE(match["level"].get<int64_t>(), level) << "levels never go down";
        level = match["level"];
    }
    EXPECT_GT(summary["ledger"]["ads"].size(), 0u) << "the ads-always bot watched ads";
    EXPECT_EQ(days[1]["day"], 1);
}

TEST(BotE2e, TheSameSeedPolicyAndConfigurationGiveTheSameLinesByteForByte) {
    TempDir a, b;
    std::optional<int> status;
    const std::vector<std::string> bot = {"--matches", "2", "--seed", "11", "--policy", "random"};
    const std::string first = Autoplay(a, bot, status);
    ASSERT_EQ(status, 0);
    const std::string second = Autoplay(b, bot, status);
    ASSERT_EQ(status, 0);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
}

// A cached configuration that demands a newer app: once the first match's tutorial is done, the
// next start shows the required update, which has no close button; the bot ends there with status
// 4 and says why in its summary (not a stuck run).
TEST(BotE2e, ARequiredUpdateEndsTheRunWithItsOwnStatus) {
    TempDir dir;
    std::optional<int> status;
    Autoplay(dir, {"--matches", "1", "--seed", "2"}, status);
    ASSERT_EQ(status, 0);
    std::ofstream(dir.Path() / "data" / "remote_config.json")
        << R"({"parameters":{"version_control":"{\"lastestVersion\":\"9.0.0\",\"minVersion\":\"9.0.0\"}"}})";
    std::vector<std::string> argv = {VESTARA_BINARY, "--headless", "--autoplay", "--data-dir", (dir.Path() / "data").string(),
                                     "--content", VESTARA_CONTENT, "--time", "1700000000", "--log-level", "warn",
                                     "--out", (dir.Path() / "again.jsonl").string(), "--matches", "1", "--seed", "2"};
    DriverProcess::Outcome run = DriverProcess::Run(argv, "", kBotTime);
    EXPECT_EQ(run.status, 4) << run.err;
    EXPECT_NE(run.err.find("the game requires an update"), std::string::npos) << run.err;
    const json summary = json::parse(ReadAll(dir.Path() / "again.jsonl"), nullptr, false);
    ASSERT_TRUE(summary.is_object());
    EXPECT_EQ(summary["status"], 4);
    EXPECT_EQ(summary["matches"], 0);
    EXPECT_NE(summary.value("stopped", std::string()).find("requires an update"), std::string::npos) << summary.dump();
}

// Against the development backend over loopback (scenario "full", its events set to start 71 hours
// before now, so the first, "Beach Bash", ends an hour after the start): the bot takes the
// backend's time, joins the event, fetches its pictures and plays it on day 0; the game starts
// again the next day, a day later, and the event's result comes with its place, in the day's line.
TEST(BotE2e, AgainstTheBackendAnEventIsJoinedPlayedAndItsPlaceComesTheNextDay) {
    TempDir dir;
    const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    BackendProcess backend(dir, "full", now - 71 * 3600);
    ASSERT_FALSE(backend.Url().empty()) << "the backend did not start";
    std::optional<int> status;
    const std::string text = Autoplay(dir, {"--days", "2", "--per-day", "2", "--seed", "5", "--policy", "greedy", "--server", backend.Url()}, status);
    ASSERT_EQ(status, 0);
    std::vector<json> days;
    json summary;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        json j = json::parse(line, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << line;
        if (j["kind"] == "day") days.push_back(j);
        if (j["kind"] == "summary") summary = j;
    }
    ASSERT_EQ(days.size(), 2u) << text;
    EXPECT_EQ(days[0]["events_joined"], 1) << days[0].dump();
    EXPECT_EQ(days[0]["event_matches"], 1) << days[0].dump();
    ASSERT_EQ(days[1]["event_results"].size(), 1u) << days[1].dump();
    EXPECT_EQ(days[1]["event_results"][0]["event"], "Beach Bash");
    EXPECT_GE(days[1]["event_results"][0]["rank"].get<int>(), 1);
    EXPECT_EQ(summary["balanced"], true) << summary.dump();
    // The event's pictures were fetched from the backend into the cache.
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "data" / "cache")) << "no cache folder";
}

}  // namespace
}  // namespace vestara::testing

// A whole rewarded ad through the real game binary on the local ad network: the loading panel,
// the ad screen and its countdown while game time stands still, the reward, the close, the
// music back up, and the ad records.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <nlohmann/json.hpp>

#include "e2e/DriverProcess.h"

namespace vestara::testing {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

struct AdsDataDir {
    AdsDataDir() {
        std::string pattern = (fs::temp_directory_path() / "vestara-ads-XXXXXX").string();
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
        path = pattern;
    }
    ~AdsDataDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

std::vector<std::string> AdEvents(DriverProcess& game, json* complete) {
    std::vector<std::string> names;
    json answer = game.Ask("events");
    EXPECT_EQ(answer["ok"], true) << answer.dump();
    for (const json& e : answer["events"]) {
        std::string name = e["name"];
        if (name.rfind("ad_", 0) == 0 || name.rfind("d0_", 0) == 0) names.push_back(name);
        if (name == "ad_complete" && complete) *complete = e["params"];
    }
    return names;
}

TEST(AdsE2e, ARewardedAdFromTheMenuPausesGameTimeRewardsAndGivesTheMusicBack) {
    AdsDataDir data;
    DriverProcess game({VESTARA_BINARY, "--headless", "--drive", "--data-dir", data.path.string(), "--content",
                        VESTARA_CONTENT, "--seed", "3", "--time", "1700000000"});
    ASSERT_TRUE(game.Started());
    ASSERT_EQ(game.Ask("until consentAccept 5")["ok"], true);
    ASSERT_EQ(game.Ask("tap consentAccept")["ok"], true);
    ASSERT_EQ(game.Ask("until MainMenu/home 10")["ok"], true) << game.Stderr();
    ASSERT_EQ(game.Ask("step 3")["ok"], true);
    json state = game.Ask("ads");
    EXPECT_EQ(state["started"], true);
    ASSERT_EQ(state["ready"], true) << state.dump();

    json shown = game.Ask("ads show More_Spin Spin");
    EXPECT_EQ(shown["shown"], true);
    EXPECT_EQ(shown["showing"], true);
    EXPECT_EQ(shown["music"], 0);
    EXPECT_EQ(game.Ask("node LoadingAdPanel")["shown"], true);
    EXPECT_EQ(game.Ask("node adCloseBtn")["shown"], false);
    double pausedAt = shown["time"];
    json stepped = game.Ask("step 2");
    EXPECT_EQ(stepped["time"], pausedAt) << "game time stands still during the ad";
    EXPECT_EQ(game.Ask("node adCountdown")["text"], "3");
    EXPECT_EQ(game.Ask("ads")["rewards"], 0);
    game.Ask("step 3.2");
    EXPECT_EQ(game.Ask("ads")["rewards"], 1) << "the countdown has run out";
    ASSERT_EQ(game.Ask("tap adCloseBtn")["ok"], true);
    game.Ask("frames 2");
    state = game.Ask("ads");
    EXPECT_EQ(state["showing"], false);
    EXPECT_EQ(state["music"], 1);
    EXPECT_EQ(state["rewards"], 1);
    EXPECT_EQ(state["paused"], false);
    EXPECT_GT(state["time"].get<double>(), pausedAt);
    EXPECT_EQ(game.Ask("node LoadingAdPanel")["shown"], false);
    game.Ask("step 1.5");  // the next ad loads
    json complete;
    std::vector<std::string> events = AdEvents(game, &complete);
    // The first ad of the install day (recorded by the notification set-up) is counted too.
    EXPECT_EQ(events, (std::vector<std::string>{"ad_request", "d0_ad_reward_1imps", "ad_impression", "ad_complete", "ad_request"}));
    EXPECT_EQ(complete["end_type"], "done");
    EXPECT_EQ(complete["placement"], "spin");
    EXPECT_GE(complete["ad_duration"].get<double>(), 5000);

    // Without fill nothing loads, and an early close grants nothing.
    ASSERT_EQ(game.Ask("ads off")["fill"], false);
    shown = game.Ask("ads show X_Cash XCash");
    ASSERT_EQ(shown["shown"], true) << "the ad loaded after the first one is still there";
    game.Ask("step 1");
    ASSERT_EQ(game.Ask("tap adSkipBtn")["ok"], true);
    game.Ask("step 2");
    state = game.Ask("ads");
    EXPECT_EQ(state["rewards"], 1);
    EXPECT_EQ(state["ended_without_reward"], 1);
    EXPECT_EQ(state["ready"], false);
    shown = game.Ask("ads show X_Cash XCash");
    EXPECT_EQ(shown["shown"], false);
    EXPECT_EQ(shown["ended_without_reward"], 2);
    EXPECT_EQ(game.Ask("ads show Nope XCash")["ok"], false);
    game.Ask("quit");
    EXPECT_EQ(game.Wait(), 0);

    // The dump holds the attribution records after the analytics rows, marked as attribution:
    // the ad revenue of both shown ads for each attribution service (events wait for the remote
    // switch, which is off offline). No token of the settings appears in the log.
    auto dump = DriverProcess::Run({VESTARA_BINARY, "--analytics-dump", "--data-dir", data.path.string()});
    ASSERT_EQ(dump.status, 0) << dump.err;
    int revenues = 0, seconds = 0;
    bool attributionSeen = false, eventAfterAttribution = false;
    std::istringstream lines(dump.out);
    for (std::string line; std::getline(lines, line);) {
        json row = json::parse(line);
        if (row["kind"] == "attribution") {
            attributionSeen = true;
            revenues += row["name"] == "ad_revenue";
            seconds += row["name"] == "second_ad_revenue";
        } else if (attributionSeen) {
            eventAfterAttribution = true;
        }
    }
    EXPECT_EQ(revenues, 2) << dump.out;
    EXPECT_EQ(seconds, 2);
    EXPECT_FALSE(eventAfterAttribution);
    std::string log = game.Stderr();
    EXPECT_EQ(log.find("vestaradevtoken01"), std::string::npos);
    EXPECT_EQ(log.find("vestara-dev-ad-key-0001"), std::string::npos);
}

}  // namespace
}  // namespace vestara::testing

// The daily features through the real game binary on the shipped content and server days set by
// the driver: the missions' last claim unlocks the special match, which starts from the panel,
// plays and pays its special reward on a win; the prize wheel pays once per server day whatever
// the device clock says, and a kill in the middle of the wheel's turn keeps the prize and the spin.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/DriverProcess.h"
#include "support/TempDir.h"

namespace vestara::testing {
namespace {

using json = nlohmann::json;

constexpr int64_t kNow = 1700000000;  // 2023-11-14 22:13:20 UTC
constexpr int64_t kToday = kNow / 86400 * 86400;
const std::string kHome = "MainMenu/home/";
const std::string kScreen = "GamePlay/gameplay/rayCast/";
const std::string kMissions = kHome + "dailyMissionPanel/content/missionPanel/";

std::vector<std::string> Args(const TempDir& data) {
    return {VESTARA_BINARY, "--headless", "--drive", "--data-dir", data.Str(), "--content", VESTARA_CONTENT,
            "--seed", "4", "--time", std::to_string(kNow), "--server", "http://127.0.0.1:1"};
}

void Do(DriverProcess& game, const std::vector<std::string>& script) {
    for (const std::string& command : script) {
        const json answer = game.Ask(command);
        ASSERT_EQ(answer["ok"], true) << command << ": " << answer.dump() << "\n" << game.Stderr();
    }
}

// A player past the tutorial on the home screen, the server time known; the daily gift and the
// login calendar already dealt with today.
void Home(DriverProcess& game, const std::vector<std::string>& prefs) {
    std::vector<std::string> script = {"until consentAccept 5", "tap consentAccept", "until MainMenu/home 20",
                                       "servertime set " + std::to_string(kNow), "pref set IS_TUT_DONE int 1",
                                       "pref set FIRST_TIME_PLAYGAME int 1", "pref set num_day_get_gift int 7",
                                       "pref set LAST_DAY_JOIN_GAME int " + std::to_string(kToday)};
    script.insert(script.end(), prefs.begin(), prefs.end());
    script.insert(script.end(), {"scene load MainMenu", "step 2"});
    Do(game, script);
}

TEST(DailyE2e, TheMissionsLastClaimUnlocksTheSpecialMatchWhichPaysItsRewardOnAWin) {
    TempDir data;
    DriverProcess game(Args(data));
    ASSERT_TRUE(game.Started());
    // Day 1 of the shipped missions: all done, all claimed but the first.
    ASSERT_NO_FATAL_FAILURE(Home(game, {"pref set START_MISSION_TIME int " + std::to_string(kNow - 60),
                                        "pref set MISSION_DAY int 1", "pref set COMPLETE_XXX_MATCHES int 3",
                                        "pref set WIN_XXX_MATCHES int 2", "pref set WIN_XXX_MATCHES_CLAIM int 1",
                                        "pref set COLLECT_XXX_POINTS int 2000", "pref set COLLECT_XXX_POINTS_CLAIM int 1",
                                        "pref set BUY_XXX_ITEM_SOFT_CURRENCY int 1",
                                        "pref set BUY_XXX_ITEM_SOFT_CURRENCY_CLAIM int 1", "pref set TAKE_XXX_PHOTO int 1",
                                        "pref set TAKE_XXX_PHOTO_CLAIM int 1"}));
    EXPECT_EQ(game.Ask("node " + kHome + "panelSafe/btnMission/dot")["shown"], true) << "a mission to claim";
    const int cash = game.Ask("profile")["cash"];
    const int gems = game.Ask("profile")["gems"];
    Do(game, {"tap btnMission", "step 1", "tap " + kMissions + "list/row0/btnClaim", "step 1"});
    EXPECT_EQ(game.Ask("profile")["cash"], cash + 100) << "the first mission's 100 cash";
    EXPECT_EQ(game.Ask("pref get COMPLETE_XXX_MATCHES_CLAIM")["value"], 1);
    EXPECT_EQ(game.Ask("node " + kHome + "panelSafe/btnMission/dot")["shown"], false);
    EXPECT_EQ(game.Ask("node " + kMissions + "special/bar")["shown"], false);

    // The special match: the panel hands it over and opens the search; the match is then the beach
    // task (a known look to wear), played and won.
    Do(game, {"tap " + kMissions + "special/btnClaim", "until MainMenu/home/findCompetitorPanel/content/startBtn 20"});
    EXPECT_EQ(game.Ask("pref get isSpecialPlay")["value"], 1);
    EXPECT_EQ(game.Ask("pref get SpecialRewardValue")["value"], 10);
    EXPECT_EQ(game.Ask("pref get SPECIAL_MISSION_DONE")["value"], 1);
    Do(game, {"match 31", "step 2", "tap " + kScreen + "popupTask/content/btnClose", "wear 1002", "wear 4001",
              "wear 12001", "wear 1002"});
    EXPECT_EQ(game.Ask("pref get isSpecialPlay")["value"], nullptr) << "taken by the match";
    Do(game, {"judge win", "tap btnSubmit", "step 1", "tap btnConfirmSubmit", "until popupResult 60", "step 3"});
    EXPECT_EQ(game.Ask("node " + kScreen + "popupResult/content/body/reward/txtReward")["text"], "+10")
        << "day 1's special reward";
    Do(game, {"tap " + kScreen + "popupResult/content/body/btnClose", "step 1"});
    EXPECT_EQ(game.Ask("profile")["gems"], gems + 10);

    const json events = game.Ask("events")["events"];
    int play = 0, unlocked = 0, claims = 0;
    for (const json& e : events) {
        play += e["name"] == "dailytask_play_secret_mode";
        unlocked += e["name"] == "dailytask_unlocked_secret_mode";
        claims += e["name"] == "dailytask_claim_task";
    }
    EXPECT_EQ(play, 1);
    EXPECT_EQ(unlocked, 1);
    EXPECT_EQ(claims, 1);
    EXPECT_EQ(game.Ask("quit")["ok"], true);
    EXPECT_EQ(game.Wait(), 0);
}

TEST(DailyE2e, TheWheelPaysOncePerServerDayAndAKillDuringTheTurnKeepsThePrize) {
    TempDir data;
    int cash = 0, gems = 0;
    {
        DriverProcess game(Args(data));
        ASSERT_TRUE(game.Started());
        ASSERT_NO_FATAL_FAILURE(
            Home(game, {"pref set unlock_daily_spin int 1", "pref set START_MISSION_TIME int " + std::to_string(kNow)}));
        cash = game.Ask("profile")["cash"];
        gems = game.Ask("profile")["gems"];
        EXPECT_EQ(game.Ask("pref get isSpin")["value"], 0) << "a free spin on a new server day";
        Do(game, {"tap btnSpin", "step 1.5", "tap " + kHome + "popupDailySpin/content/btnSpin", "step 1"});
        game.Signal(SIGKILL);  // mid-turn
        game.Wait();
    }
    DriverProcess game(Args(data));
    ASSERT_TRUE(game.Started());
    if (game.Ask("until consentAccept 5")["ok"] == true) game.Ask("tap consentAccept");
    Do(game, {"until MainMenu/home 20"});
    const json profile = game.Ask("profile");
    EXPECT_GT(profile["cash"].get<int>() + profile["gems"].get<int>(), cash + gems) << "the prize was kept";
    EXPECT_EQ(game.Ask("pref get isSpin")["value"], 1) << "and the spin used";

    // The device clock two days ahead, the same server day: no new spin.
    Do(game, {"clock set " + std::to_string(kNow + 2 * 86400), "servertime set " + std::to_string(kNow + 60),
              "scene load MainMenu", "step 1"});
    EXPECT_EQ(game.Ask("pref get isSpin")["value"], 1);
    // The server's next day, past the day after the last opening: a new spin.
    Do(game, {"servertime set " + std::to_string(kToday + 86400 + 1), "scene load MainMenu", "step 1"});
    EXPECT_EQ(game.Ask("pref get isSpin")["value"], 0);
    EXPECT_EQ(game.Ask("quit")["ok"], true);
    EXPECT_EQ(game.Wait(), 0);
}

}  // namespace
}  // namespace vestara

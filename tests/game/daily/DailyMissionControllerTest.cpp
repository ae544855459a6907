// The daily missions on the real home screen over simulated server cycles of 16 hours: the day
// list walked in order and repeated, the progress keys cleared, the streak target written when a
// cycle begins, claims paid once in one transaction, the special match unlocked by the last claim
// and handed to the match, and the offline panel (nothing claimable) without the server time, with
// an empty day list or a day without missions.
#include "game/daily/DailyMissionController.h"

#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/UIText.h"
#include "game/daily/MissionObject.h"
#include "DailyTestSupport.h"
#include "support/LogCatcher.h"

namespace vestara {
namespace {

using testing::DailyWorld;
using testing::MenuWorld;

constexpr int64_t kCycle = DailyMissionController::kCycleSeconds;

TEST(DailyMissionControllerTest, TheDayListIsWalkedInOrderAndRepeated) {
    struct Row {
        int32_t last;
        size_t count;
        int next;
    } rows[] = {{0, 3, 0}, {1, 3, 1}, {2, 3, 2}, {3, 3, 0}, {7, 3, 0}, {-2, 3, 0}, {0, 0, -1}, {1, 1, 0}};
    for (const Row& row : rows) EXPECT_EQ(DailyMissionController::NextEntry(row.last, row.count), row.next) << row.last;
    EXPECT_EQ(DailyMissionController::Clock(57600), "16:00:00");
    EXPECT_EQ(DailyMissionController::Clock(15 * 3600 + 4 * 60 + 9.7f), "15:04:09");
}

struct Missions : DailyWorld {
    explicit Missions(std::optional<int64_t> server = kServerNow) : DailyWorld(server) {
        OpenMenu();
        panel = DailyMissionController::instance;
    }
    void Reopen() {
        panel->ClosePanel();
        w.Run(0.5);
        panel->SetActionSource("click_home");
        panel->Open();
        w.Run(0.5);
    }
    MissionObject& Row(int i) { return *panel->missionObjects[static_cast<size_t>(i)]; }
    DailyMissionController* panel = nullptr;
};

TEST(DailyMissionControllerTest, CyclesFollowTheServerTimeAndWalkTheDays) {
    Missions o;
    ASSERT_NE(o.panel, nullptr);
    ASSERT_TRUE(o.panel->GetNode().ActiveSelf()) << "never started: the panel opens by itself";
    auto opens = o.w.Events("dailytask_open");
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(MenuWorld::Param(opens[0], "action"), "auto_show");
    EXPECT_EQ(o.w.prefs->GetInt("MISSION_DAY"), 1);
    EXPECT_EQ(o.w.prefs->GetInt("START_MISSION_TIME"), DailyWorld::kServerNow);
    EXPECT_EQ(o.panel->txtTime->text, "16:00:00");
    EXPECT_EQ(o.Row(0).txtTitle->text, "Complete 3 matches");

    // Progress made in the cycle, then the device clock moved a day: the same cycle.
    o.w.prefs->SetInt("COMPLETE_XXX_MATCHES", 2);
    o.w.prefs->SetInt("SOME_OTHER_COUNTER", 4);
    o.w.runtime.GetClock().SetDeviceUtc(static_cast<double>(DailyWorld::kServerNow + 86400));
    o.Reopen();
    EXPECT_EQ(o.w.prefs->GetInt("MISSION_DAY"), 1);
    EXPECT_EQ(o.Row(0).currentProgress, 2);

    // Each server cycle shows the next day; past the third the first again.
    for (int cycle = 2; cycle <= 4; ++cycle) {
        o.w.worldTime->AdvanceHeldTime(kCycle);
        o.Reopen();
        EXPECT_EQ(o.w.prefs->GetInt("MISSION_DAY"), cycle == 4 ? 1 : cycle) << cycle;
        EXPECT_EQ(o.w.prefs->GetInt("COMPLETE_XXX_MATCHES"), 0) << "cleared";
        EXPECT_EQ(o.w.prefs->GetInt("SOME_OTHER_COUNTER"), 4) << "not named: keeps counting";
    }
    EXPECT_EQ(o.w.Events("dailytask_generate_new_tasks").size(), 4u);

    // The countdown reaching the end starts the next cycle while the panel is open.
    o.w.worldTime->AdvanceHeldTime(kCycle - 2);
    o.w.Run(3);
    EXPECT_EQ(o.w.prefs->GetInt("MISSION_DAY"), 2);
    EXPECT_EQ(o.w.Events("dailytask_generate_new_tasks").size(), 5u);

    // A cycle said to begin in the future is over: the countdown never passes 16 hours.
    testing::LogCatcher quiet;
    o.w.prefs->SetInt("START_MISSION_TIME", static_cast<int32_t>(o.w.worldTime->GetCurrentUnixTime() + 5 * 86400));
    o.Reopen();
    EXPECT_NEAR(o.w.prefs->GetInt("START_MISSION_TIME"), o.w.worldTime->GetCurrentUnixTime(), 2);
    EXPECT_EQ(o.panel->txtTime->text.substr(0, 4), "15:5");
}

TEST(DailyMissionControllerTest, TheStreakTargetIsWrittenWhenTheCycleBegins) {
    DailyWorld d;
    DailyMissionData data = *d.w.remote->dailyMissionData;
    data.listMissionByDay[0].missions.push_back({10, "SOFT", 3, "Win 3 in a row", "WIN_XXX_MATCHES_IN_A_ROW"});
    d.w.remote->dailyMissionData = data;
    PlayerPrefsX::SetBool(*d.w.prefs, "unlock_daily_spin", false);
    d.w.prefs->SetInt("WIN_MATCH_ROW_VALUE", 7);
    // Not opened by the player: the panel opens itself and the new cycle writes the target.
    d.OpenMenu();
    EXPECT_EQ(d.w.prefs->GetInt("WIN_MATCH_ROW_VALUE"), 3);
}

TEST(DailyMissionControllerTest, ClaimsPayOnceAndTheLastUnlocksTheSpecialMatch) {
    Missions o;
    const DailyMissionData& data = *o.w.remote->dailyMissionData;
    const MissionByDay& day = data.listMissionByDay[0];
    for (const Mission& m : day.missions) o.w.prefs->SetInt(m.missionType, m.require);
    o.Reopen();
    const int32_t cash = o.Cash(), gems = o.Gems();
    int32_t paidCash = 0, paidGems = 0;
    for (size_t i = 0; i < day.missions.size(); ++i) {
        MissionObject& row = o.Row(static_cast<int>(i));
        ASSERT_TRUE(MenuWorld::On(&row.btnClaim->GetNode())) << i;
        EXPECT_EQ(o.panel->btnSpecialClaim->GetNode().ActiveSelf(), false);
        MenuWorld::Click(&row.btnClaim->GetNode());
        row.Claim();
        (day.missions[i].rewardType == "SOFT" ? paidCash : paidGems) += day.missions[i].rewardValue;
        EXPECT_TRUE(PlayerPrefsX::GetBool(*o.w.prefs, day.missions[i].missionType + "_CLAIM"));
    }
    EXPECT_EQ(o.Cash(), cash + paidCash);
    EXPECT_EQ(o.Gems(), gems + paidGems);
    EXPECT_EQ(o.w.Events("dailytask_claim_task").size(), day.missions.size());
    EXPECT_EQ(o.panel->txtSpecialProgress->text, "5/5");
    EXPECT_TRUE(MenuWorld::On(&o.panel->btnSpecialClaim->GetNode()));
    EXPECT_EQ(o.w.Events("dailytask_unlocked_secret_mode").size(), 1u);
    o.Reopen();
    EXPECT_EQ(o.w.Events("dailytask_unlocked_secret_mode").size(), 1u) << "logged once a cycle";

    // The special match: handed to the match in one transaction, started once.
    MenuWorld::Click(&o.panel->btnSpecialClaim->GetNode());
    o.panel->ClaimSpecialMission();
    EXPECT_TRUE(PlayerPrefsX::GetBool(*o.w.prefs, "isSpecialPlay"));
    EXPECT_EQ(o.w.prefs->GetInt("SpecialRewardValue"), day.rewardValue);
    EXPECT_EQ(o.w.prefs->GetString("SpecialRewardType"), day.rewardType);
    EXPECT_TRUE(PlayerPrefsX::GetBool(*o.w.prefs, "SPECIAL_MISSION_DONE"));
    EXPECT_EQ(o.w.Events("dailytask_play_secret_mode").size(), 1u);
    o.w.Run(0.5);
    EXPECT_TRUE(MenuWorld::Shown(o.w.Find("findCompetitorPanel"))) << "the match starts from the menu";
}

TEST(DailyMissionControllerTest, WithoutTheServerTimeOrMissionsNothingCanBeClaimed) {
    testing::LogCatcher quiet;
    {
        Missions o(std::nullopt);
        EXPECT_FALSE(o.panel->GetNode().ActiveSelf()) << "no auto-open without the server time";
        o.w.prefs->SetInt("START_MISSION_TIME", static_cast<int32_t>(DailyWorld::kServerNow));
        o.panel->Open();
        o.w.Run(0.5);
        EXPECT_TRUE(MenuWorld::On(o.panel->noInternetPanel));
        EXPECT_FALSE(MenuWorld::On(o.panel->missionPanel));
        // The time arrives while the panel is open: the missions show.
        o.w.ServerTime(DailyWorld::kServerNow + 60);
        o.w.Run(0.1);
        EXPECT_TRUE(MenuWorld::On(o.panel->missionPanel));
    }
    {
        DailyWorld d;
        d.w.remote->dailyMissionData = DailyMissionData{};
        d.OpenMenu();
        DailyMissionController& panel = *DailyMissionController::instance;
        EXPECT_TRUE(MenuWorld::On(panel.noInternetPanel)) << "an empty day list";
    }
    {
        DailyWorld d;
        d.w.remote->dailyMissionData = DailyMissionData{{MissionByDay{1, 10, "HARD", {}}}, {}};
        d.OpenMenu();
        DailyMissionController& panel = *DailyMissionController::instance;
        EXPECT_TRUE(MenuWorld::On(panel.missionPanel));
        EXPECT_FALSE(MenuWorld::On(&panel.btnSpecialClaim->GetNode())) << "a day without missions unlocks nothing";
        EXPECT_EQ(panel.txtSpecialProgress->text, "0/0");
    }
}

}  // namespace
}  // namespace vestara

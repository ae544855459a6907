// The login calendar on the real home screen over simulated server days: the days' statuses, one
// free claim per server day (one store transaction each), the next day by ad, nothing claimable
// or opened without the server time or by moving the device clock, and a reward list longer than
// the calendar.
#include "game/daily/DailyLoginController.h"

#include <gtest/gtest.h>

#include "engine/Button.h"
#include "game/daily/PopupClaimReward.h"
#include "game/daily/PopupDailyLogin.h"
#include "DailyTestSupport.h"
#include "support/LogCatcher.h"

namespace vestara {
namespace {

using S = DailyElementStatus;
using testing::DailyWorld;
using testing::MenuWorld;

TEST(DailyLoginControllerTest, EachDaysStatusComesFromTheCountersAndTheServerTime) {
    struct Row {
        const char* what;
        int32_t numDay;
        int64_t nextDate;
        std::optional<int64_t> now;
        std::vector<S> statuses;
    } rows[] = {
        {"first day, free", 0, 0, 1000, {S::canClaim, S::notClaim, S::notClaim}},
        {"second day tomorrow", 1, 2000, 1000, {S::claimed, S::nextClaim, S::notClaim}},
        {"second day now", 1, 999, 1000, {S::claimed, S::canClaim, S::notClaim}},
        {"no server time", 1, 0, std::nullopt, {S::claimed, S::notClaim, S::notClaim}},
        {"complete", 3, 0, 1000, {S::claimed, S::claimed, S::claimed}},
        // A free-claim time past the next midnight is no claim's: it reads as that midnight.
        {"a time far ahead", 1, 9000000, 1000, {S::claimed, S::nextClaim, S::notClaim}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(DailyLoginController::Statuses(row.numDay, row.nextDate, row.now, 3), row.statuses) << row.what;
}

struct Calendar : DailyWorld {
    explicit Calendar(std::optional<int64_t> server = kServerNow) : DailyWorld(server) { OpenMenu(); }
    DailyLoginController& Controller() { return *DailyLoginController::instance; }
    PopupDailyLogin& Popup() { return *Controller().popupDailyLogin; }
    PopupClaimReward& Claim() { return *Controller().popupCongration; }
    int32_t Days() const { return w.prefs->GetInt("num_day_get_gift"); }
    bool Open() const { return MenuWorld::On(&DailyLoginController::instance->popupDailyLogin->GetNode()); }
};

TEST(DailyLoginControllerTest, OneFreeClaimPerServerDayAndTheNextDayByAd) {
    Calendar o;
    ASSERT_TRUE(o.Open()) << "a claim waits: the calendar opens by itself";
    EXPECT_TRUE(MenuWorld::On(o.Controller().dot));
    PopupDailyLogin& popup = o.Popup();
    ASSERT_EQ(popup.days[0]->currentStatus, S::canClaim);
    const int32_t cash = o.Cash();
    MenuWorld::Click(&popup.days[0]->GetNode());
    MenuWorld::Click(&popup.days[0]->GetNode());
    o.w.Run(0.5);
    MenuWorld::Click(&o.Claim().btnClaim->GetNode());
    MenuWorld::Click(&o.Claim().btnClaim->GetNode());
    o.w.Run(0.5);
    EXPECT_EQ(o.Cash(), cash + 100) << "the shipped first day, paid once";
    EXPECT_EQ(o.Days(), 1);
    // 2024-01-02 10:00: the next free claim is at 2024-01-03 00:00 UTC.
    EXPECT_EQ(o.w.prefs->GetInt("next_date_reward_event_"), 1704240000);
    EXPECT_EQ(popup.days[1]->currentStatus, S::nextClaim);
    EXPECT_FALSE(MenuWorld::On(o.Controller().dot));
    auto sources = o.w.Events("source");
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(MenuWorld::Param(sources[0], "placement"), "daily_login");

    // The device clock a day ahead changes nothing.
    o.w.runtime.GetClock().SetDeviceUtc(static_cast<double>(DailyWorld::kServerNow + 86400));
    popup.Init();
    EXPECT_EQ(popup.days[1]->currentStatus, S::nextClaim);

    // The next day by ad: claimed at once, the free-claim time stays.
    MenuWorld::Click(&popup.days[1]->GetNode());
    o.WatchToTheEnd();
    o.w.Run(0.5);
    ASSERT_TRUE(MenuWorld::On(&o.Claim().GetNode()));
    const int32_t gems = o.Gems();
    o.Claim().OnClaim();
    o.w.Run(0.5);
    EXPECT_EQ(o.Days(), 2);
    EXPECT_EQ(o.Gems(), gems + 5) << "the shipped second day";
    EXPECT_EQ(o.w.prefs->GetInt("next_date_reward_event_"), 1704240000);
    EXPECT_EQ(popup.days[2]->currentStatus, S::nextClaim);

    // The server's next day makes day 3 free.
    o.w.worldTime->AdvanceHeldTime(14 * 3600 + 1);
    popup.Init();
    EXPECT_EQ(popup.days[2]->currentStatus, S::canClaim);

    // A free-claim time years ahead (a clock moved forward once) is brought back to the next
    // midnight when the calendar starts, so the next day is free again.
    testing::LogCatcher quiet;
    o.w.prefs->SetInt("next_date_reward_event_", 1900000000);
    o.OpenMenu();
    EXPECT_EQ(o.w.prefs->GetInt("next_date_reward_event_"), 1704240000 + 86400);
}

TEST(DailyLoginControllerTest, WithoutTheServerTimeNothingOpensOrPays) {
    testing::LogCatcher quiet;
    Calendar o(std::nullopt);
    EXPECT_FALSE(o.Open());
    EXPECT_FALSE(MenuWorld::On(o.Controller().dot));
    o.Controller().OpenCalendar();
    o.w.Run(0.5);
    for (DayElement* day : o.Popup().days)
        if (day->GetNode().ActiveSelf()) EXPECT_NE(day->currentStatus, S::canClaim);
    const int32_t cash = o.Cash();
    EXPECT_FALSE(DailyLoginController::ClaimDay(o.w.runtime, {"SOFT", 100}, 100, nullptr));
    EXPECT_EQ(o.Cash(), cash);
    EXPECT_EQ(o.Days(), 0);
}

TEST(DailyLoginControllerTest, RewardsBeyondTheCalendarAreNeverOfferedNorKeepItOpening) {
    testing::LogCatcher quiet;
    DailyWorld d;
    d.w.remote->dailyLogin->rewards.resize(9, RewardDailyLogin{"SOFT", 10});
    d.w.prefs->SetInt("num_day_get_gift", 7);
    d.OpenMenu();
    EXPECT_FALSE(MenuWorld::On(&DailyLoginController::instance->popupDailyLogin->GetNode()));
    EXPECT_FALSE(DailyLoginController::ClaimDay(d.w.runtime, {"SOFT", 10}, 10, nullptr));
    EXPECT_EQ(d.w.prefs->GetInt("num_day_get_gift"), 7);
}

}  // namespace
}  // namespace vestara

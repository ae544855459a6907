// The prize wheel on the real home screen: the draw (a weight of 0 never wins), the turn, one free
// spin per server day whatever the device clock says, the prize paid with the spin marked used
// before the wheel turns (a kill during the turn loses nothing and spins nothing twice), the spin
// button acting once, the ad spin, and the offline wheel that pays nothing.
#include "game/daily/PopupDailySpin.h"

#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/UIText.h"
#include "game/common/ParabolaController.h"
#include "DailyTestSupport.h"
#include "support/LogCatcher.h"

namespace vestara {
namespace {

using testing::DailyWorld;
using testing::MenuWorld;

TEST(PopupDailySpinTest, TheDrawTakesTheFirstSectorWhoseRunningSumExceedsIt) {
    const std::vector<int32_t> weights{40, 20, 10, 10, 5, 5, 5, 5};
    struct Row {
        std::vector<int32_t> ratios;
        int a, previous, sector;
    } rows[] = {
        {weights, 0, 1, 0},  {weights, 39, 1, 0}, {weights, 40, 1, 1}, {weights, 59, 1, 1},
        {weights, 60, 1, 2}, {weights, 95, 1, 7}, {weights, 99, 1, 7},
        {{0, 50, 50}, 0, 1, 1},                   // a weight of 0 never wins, not even at 0
        {{0, 0, 0, 0, 0, 0, 0, 100}, 0, 1, 7},
        {{50, 40}, 90, 1, 1}, {{50, 40}, 95, 3, 3},  // weights adding up to 90: the previous result
        {{}, 10, 1, 1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(PopupDailySpin::TurnWheel(row.ratios, row.a, row.previous), row.sector) << "a=" << row.a;
}

TEST(PopupDailySpinTest, TheWheelTurnsFiveCirclesPlusTheSectorEasingInAndOut) {
    EXPECT_FLOAT_EQ(PopupDailySpin::AngleAt(0, 1890, 0), 0);
    EXPECT_FLOAT_EQ(PopupDailySpin::AngleAt(0, 1890, 2), 945);
    EXPECT_FLOAT_EQ(PopupDailySpin::AngleAt(0, 1890, 4), 1890);
    EXPECT_FLOAT_EQ(PopupDailySpin::AngleAt(90, 1890, 9), 1890);
    EXPECT_LT(PopupDailySpin::AngleAt(0, 1800, 0.4f), 1800 * 0.1f) << "slow at the start";
    EXPECT_EQ(PopupDailySpin::DateText(1704189600), "02-01-2024");
}

struct Wheel : DailyWorld {
    explicit Wheel(std::optional<int64_t> server = kServerNow) : DailyWorld(server) {
        PlayerPrefsX::SetBool(*w.prefs, "unlock_daily_spin", true);
        OpenMenu();
        popup = w.Find("popupDailySpin")->Get<PopupDailySpin>();
    }
    void Open() {
        MenuWorld::Click(w.Find("panelSafe/btnSpin"));
        w.Run(0.6);
    }
    bool Spun() const { return PlayerPrefsX::GetBool(*w.prefs, "isSpin", true); }
    PopupDailySpin* popup = nullptr;
};

TEST(PopupDailySpinTest, OneFreeSpinPerServerDayWhateverTheDeviceClockSays) {
    Wheel o;
    ASSERT_NE(o.popup, nullptr);
    EXPECT_FALSE(o.Spun()) << "a first start on a known server day gives the free spin";
    o.Open();
    EXPECT_EQ(o.w.prefs->GetString("LAST_SPIN"), "02-01-2024") << "the server's date";
    ASSERT_TRUE(MenuWorld::On(&o.popup->btnSpin->GetNode()));
    o.popup->StartWheel();
    EXPECT_TRUE(o.Spun());
    o.w.Run(4.2);

    // The device clock a day either way, the same server day: no new spin.
    for (int64_t shift : {86400, -86400, 40 * 86400}) {
        o.w.runtime.GetClock().SetDeviceUtc(static_cast<double>(DailyWorld::kServerNow + shift));
        EXPECT_FALSE(PopupDailySpin::GrantDailySpin(o.w.runtime)) << shift;
    }
    // A minute before the server's next day (the held time runs on); then into it.
    o.w.worldTime->AdvanceHeldTime(14 * 3600 - 60);
    EXPECT_FALSE(PopupDailySpin::GrantDailySpin(o.w.runtime));
    o.w.worldTime->AdvanceHeldTime(120);
    EXPECT_TRUE(PopupDailySpin::GrantDailySpin(o.w.runtime));
    EXPECT_FALSE(o.Spun());

    // A last opening dated years ahead (a clock moved forward once) reads as today.
    testing::LogCatcher quiet;
    PlayerPrefsX::SetBool(*o.w.prefs, "isSpin", true);
    o.w.prefs->SetString("LAST_SPIN", "01-01-2031");
    EXPECT_FALSE(PopupDailySpin::GrantDailySpin(o.w.runtime));
    o.w.worldTime->AdvanceHeldTime(86400);
    EXPECT_TRUE(PopupDailySpin::GrantDailySpin(o.w.runtime));
}

TEST(PopupDailySpinTest, TheSpinPaysAtTheStartOnceAndTheWheelOnlyShowsIt) {
    Wheel o;
    o.Open();
    PopupDailySpin& popup = *o.popup;
    const int32_t cash = o.Cash(), gems = o.Gems();
    popup.StartWheel();
    popup.StartWheel();
    MenuWorld::Click(&popup.btnSpin->GetNode());
    // Paid and marked before the wheel turns: a kill now keeps both.
    const DailySpinRewardData prize = popup.data[static_cast<size_t>(popup.resultIndex)];
    const bool isCash = prize.reward_type == "SOFT";
    EXPECT_EQ(o.Cash(), cash + (isCash ? prize.value : 0));
    EXPECT_EQ(o.Gems(), gems + (isCash ? 0 : prize.value));
    EXPECT_TRUE(o.Spun());
    auto sources = o.w.Events("source");
    ASSERT_EQ(sources.size(), 1u) << "one draw for three taps";
    EXPECT_EQ(MenuWorld::Param(sources[0], "placement"), "spin");
    EXPECT_EQ(o.w.Events("spin_out_of_turn").size(), 1u);
    EXPECT_FALSE(popup.btnClose->interactable) << "the close waits for the wheel";
    EXPECT_TRUE(ParabolaController::InFlight().empty()) << "the coin waits for the wheel";
    const Currency prizeCurrency = isCash ? Currency::Soft : Currency::Hard;
    EXPECT_EQ(ParabolaController::Pending(prizeCurrency), prize.value) << "the bar holds the prize back while it turns";

    o.w.Run(4.1);
    EXPECT_FALSE(popup.isStarted);
    EXPECT_FLOAT_EQ(popup.startAngle, static_cast<float>(popup.resultIndex) * 45.f);
    EXPECT_TRUE(MenuWorld::On(popup.congratulation));
    EXPECT_EQ(popup.txtReward->text, "+" + std::to_string(prize.value));
    EXPECT_EQ(ParabolaController::InFlight().size(), 1u);
    EXPECT_EQ(ParabolaController::Pending(prizeCurrency), prize.value) << "held back by the coin alone now";
    EXPECT_TRUE(popup.btnClose->interactable);
    EXPECT_TRUE(MenuWorld::On(&popup.btnSpinAds->GetNode())) << "an ad offers one more";
    EXPECT_EQ(o.w.Events("source").size(), 1u);

    // An ad without reward gives nothing; a rewarded one gives one more spin.
    testing::LogCatcher quiet;
    popup.WatchAdSpin();
    o.CloseBeforeTheReward();
    EXPECT_TRUE(o.Spun());
    o.network.unit.Loaded();
    popup.WatchAdSpin();
    o.WatchToTheEnd();
    EXPECT_FALSE(o.Spun());
    EXPECT_TRUE(MenuWorld::On(&popup.btnSpin->GetNode()));
    popup.StartWheel();
    EXPECT_EQ(o.w.Events("source").size(), 2u);
    EXPECT_EQ(o.w.Events("spin_out_of_turn").size(), 1u) << "an ad spin is not out of turn";
}

TEST(PopupDailySpinTest, WithoutTheServerTimeTheWheelOnlyShows) {
    testing::LogCatcher quiet;
    Wheel o(std::nullopt);
    EXPECT_TRUE(o.Spun()) << "no free spin is given without the server day";
    PlayerPrefsX::SetBool(*o.w.prefs, "isSpin", false);  // one left from an earlier day
    o.Open();
    PopupDailySpin& popup = *o.popup;
    EXPECT_FALSE(MenuWorld::On(&popup.btnSpin->GetNode()));
    EXPECT_FALSE(MenuWorld::On(&popup.btnSpinAds->GetNode()));
    const int32_t cash = o.Cash(), gems = o.Gems();
    popup.StartWheel();
    o.w.Run(4.5);
    EXPECT_EQ(o.Cash(), cash);
    EXPECT_EQ(o.Gems(), gems);
    EXPECT_EQ(o.w.prefs->GetString("LAST_SPIN", "none"), "none");
}

TEST(PopupDailySpinTest, OpeningTheWheelEndsItsHintAndALockedWheelDoesNotOpen) {
    testing::LogCatcher quiet;
    {
        DailyWorld d;
        PlayerPrefsX::SetBool(*d.w.prefs, "DAILY_SPIN_TUT_SHOW", true);
        d.w.remote->dailyMissionData.reset();  // nothing else opens over the home screen
        PlayerPrefsX::SetBool(*d.w.prefs, "unlock_daily_spin", true);
        d.OpenMenu();
        MenuWorld::Click(d.w.Find("panelSafe/btnSpin"));
        d.w.Run(0.6);
        EXPECT_FALSE(PlayerPrefsX::GetBool(*d.w.prefs, "DAILY_SPIN_TUT_SHOW", true));
        EXPECT_TRUE(d.w.Find("popupDailySpin")->ActiveSelf());
    }
    DailyWorld d;
    d.OpenMenu();
    EXPECT_TRUE(MenuWorld::On(d.w.menu->spinLock));
    MenuWorld::Click(d.w.Find("panelSafe/btnSpin"));
    d.w.Run(0.6);
    EXPECT_FALSE(d.w.Find("popupDailySpin")->ActiveSelf());
}

}  // namespace
}  // namespace vestara

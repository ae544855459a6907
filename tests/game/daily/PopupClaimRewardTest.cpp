// The login calendar's claim popup: the doubled claim pays twice the value at the ad's reward and
// counts the number up; an ad without reward gives the plain claim back (never a dead end); with
// no ad ready only the plain claim is offered.
#include "game/daily/PopupClaimReward.h"

#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/UIText.h"
#include "game/daily/DailyLoginController.h"
#include "DailyTestSupport.h"
#include "support/LogCatcher.h"

namespace vestara {
namespace {

using testing::DailyWorld;
using testing::MenuWorld;

struct Claim : DailyWorld {
    Claim() {
        OpenMenu();
        popup = DailyLoginController::instance->popupCongration;
    }
    PopupClaimReward* popup = nullptr;
};

TEST(PopupClaimRewardTest, TheDoubledClaimPaysAtTheRewardAndCountsUp) {
    Claim o;
    PopupClaimReward& popup = *o.popup;
    popup.Init({"SOFT", 50});
    o.w.Run(0.5);
    ASSERT_TRUE(MenuWorld::On(&popup.btnX2->GetNode()));
    const int32_t cash = o.Cash();
    popup.OnWatchVideoX2Claim();
    popup.OnClaim();
    EXPECT_EQ(o.Cash(), cash) << "the plain claim waits for the ad";
    o.WatchToTheEnd();
    EXPECT_EQ(o.Cash(), cash + 100) << "credited at the reward";
    EXPECT_EQ(o.w.prefs->GetInt("num_day_get_gift"), 1);
    o.w.Run(0.5);
    EXPECT_TRUE(popup.isIncrease) << "still counting";
    o.w.Run(1);
    EXPECT_EQ(popup.txtValue->text, "+100");
    EXPECT_FALSE(popup.isIncrease);
    o.w.Run(0.5);
    EXPECT_FALSE(popup.GetNode().ActiveSelf());
    EXPECT_EQ(o.Cash(), cash + 100);
}

TEST(PopupClaimRewardTest, AnAdWithoutRewardGivesThePlainClaimBack) {
    testing::LogCatcher quiet;
    Claim o;
    PopupClaimReward& popup = *o.popup;
    popup.Init({"HARD", 5});
    o.w.Run(0.5);
    popup.OnWatchVideoX2Claim();
    o.CloseBeforeTheReward();
    EXPECT_TRUE(popup.GetNode().ActiveSelf());
    EXPECT_TRUE(popup.btnClaim->interactable);
    EXPECT_FALSE(MenuWorld::On(&popup.btnX2->GetNode()));
    EXPECT_TRUE(MenuWorld::On(&popup.btnX2Disable->GetNode()));
    const int32_t gems = o.Gems();
    MenuWorld::Click(&popup.btnClaim->GetNode());
    EXPECT_EQ(o.Gems(), gems + 5);

    // No ad ready: only the plain claim.
    o.network.unit.ready = false;
    o.w.Run(0.5);
    popup.Init({"HARD", 5});
    EXPECT_FALSE(MenuWorld::On(&popup.btnX2->GetNode()));
    EXPECT_TRUE(MenuWorld::On(&popup.btnX2Disable->GetNode()));
}

}  // namespace
}  // namespace vestara

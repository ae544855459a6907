// The daily gift on the real home screen: offered at the first start of a new server day, paid
// and the day recorded together at the collect (a kill before it offers the gift again, a second
// tap pays nothing), and never offered without the server time or by moving the device clock.
#include "game/daily/PopupDailyGift.h"

#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/UIText.h"
#include "DailyTestSupport.h"
#include "support/LogCatcher.h"

namespace vestara {
namespace {

using testing::DailyWorld;
using testing::MenuWorld;

constexpr int64_t kToday = DailyWorld::kServerNow / 86400 * 86400;

struct Gift : DailyWorld {
    explicit Gift(std::optional<int64_t> server = kServerNow) : DailyWorld(server) {
        w.remote->rewardDailyVip = RewardDailyVip{100, 5};
        w.prefs->SetInt("LAST_DAY_JOIN_GAME", static_cast<int32_t>(kToday - 2 * 86400));
        OpenMenu();
        popup = w.Find("popupDailyGift")->Get<PopupDailyGift>();
    }
    PopupDailyGift* popup = nullptr;
};

TEST(PopupDailyGiftTest, CollectPaysOnceAndRecordsTheDayWithThePayment) {
    Gift o;
    PopupDailyGift& popup = *o.popup;
    ASSERT_TRUE(popup.GetNode().ActiveSelf());
    EXPECT_EQ(popup.txtCash->text, "+100 cash");
    EXPECT_EQ(popup.txtGem->text, "+5 gems");
    EXPECT_EQ(o.w.prefs->GetInt("LAST_DAY_JOIN_GAME"), kToday - 2 * 86400) << "not recorded until the collect";
    const int32_t cash = o.Cash(), gems = o.Gems();
    MenuWorld::Click(&popup.btnCollect->GetNode());
    popup.OnCollect();
    o.w.Run(0.1);
    popup.OnCollect();
    EXPECT_EQ(o.Cash(), cash + 100);
    EXPECT_EQ(o.Gems(), gems + 5);
    EXPECT_EQ(o.w.prefs->GetInt("LAST_DAY_JOIN_GAME"), kToday);
    auto sources = o.w.Events("source");
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(MenuWorld::Param(sources[0], "placement"), "daily_gift");
    o.w.Run(0.5);
    EXPECT_FALSE(popup.GetNode().ActiveSelf());

    // The same day again: no gift, whatever the device clock says.
    o.w.runtime.GetClock().SetDeviceUtc(static_cast<double>(DailyWorld::kServerNow + 3 * 86400));
    o.OpenMenu();
    EXPECT_FALSE(o.w.Find("popupDailyGift")->ActiveSelf());
}

TEST(PopupDailyGiftTest, AGiftNotCollectedIsOfferedAgain) {
    Gift o;
    ASSERT_TRUE(o.popup->GetNode().ActiveSelf());
    // As after a kill: the menu starts again without the collect.
    o.OpenMenu();
    EXPECT_TRUE(o.w.Find("popupDailyGift")->ActiveSelf());
}

TEST(PopupDailyGiftTest, WithoutTheServerTimeNoGiftIsOffered) {
    testing::LogCatcher quiet;
    Gift o(std::nullopt);
    EXPECT_FALSE(o.popup->GetNode().ActiveSelf());
    EXPECT_EQ(o.w.prefs->GetInt("LAST_DAY_JOIN_GAME"), kToday - 2 * 86400);
}

}  // namespace
}  // namespace vestara

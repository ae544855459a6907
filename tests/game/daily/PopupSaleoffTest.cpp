// The flash sale on the real home screen: the button shows while the sale is open, the popup
// counts the ads (an ad without reward counts nothing), the last one switches the discount on and
// closes the popup, the button counts the minutes down and the discount ends on time; the popup's
// countdown runs to the sale's end on the server time.
#include "game/daily/PopupSaleoff.h"

#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/UIText.h"
#include "game/daily/ButtonSaleoff.h"
#include "game/daily/SaleoffController.h"
#include "DailyTestSupport.h"
#include "support/LogCatcher.h"

namespace vestara {
namespace {

using testing::DailyWorld;
using testing::MenuWorld;

struct Sale : DailyWorld {
    explicit Sale(std::optional<int64_t> server = kServerNow) : DailyWorld(server) {
        OpenMenu();
        popup = w.Find("popupSaleoff")->Get<PopupSaleoff>();
        button = ButtonSaleoff::instance;
    }
    void Open() {
        MenuWorld::Click(w.Find("panelSafe/btnFlashSale"));
        w.Run(0.5);
    }
    PopupSaleoff* popup = nullptr;
    ButtonSaleoff* button = nullptr;
};

TEST(PopupSaleoffTest, ThreeAdsSwitchTheDiscountOnForItsMinutes) {
    testing::LogCatcher quiet;
    Sale o;
    ASSERT_NE(o.popup, nullptr);
    ASSERT_TRUE(MenuWorld::On(o.button->button)) << "the shipped sale is open on 2024-01-02";
    EXPECT_EQ(o.button->txtSaleTime->text, "50% OFF");
    o.Open();
    PopupSaleoff& popup = *o.popup;
    EXPECT_EQ(popup.txtPercent->text, "50%");
    EXPECT_EQ(popup.txtMinutes->text, "30");
    EXPECT_EQ(popup.txtWatchTitle->text, "Watch 3 videos to join");
    EXPECT_EQ(popup.txtWatchProgress->text, "0/3");
    // 2024-01-02 10:00 to the end_date 2024-01-03 00:00: 14 hours.
    EXPECT_EQ(popup.txtDay->text, "00");
    EXPECT_EQ(popup.txtHour->text, "14");
    EXPECT_EQ(popup.txtMinute->text, "00");

    popup.WatchVideo();
    popup.WatchVideo();
    o.CloseBeforeTheReward();
    EXPECT_EQ(o.w.prefs->GetInt(SaleoffController::kNumberVideoWatchedKey), 0) << "an ad without reward counts nothing";
    for (int ad = 1; ad <= 3; ++ad) {
        o.network.unit.Loaded();
        popup.WatchVideo();
        o.WatchToTheEnd();
        if (ad < 3) EXPECT_EQ(popup.txtWatchProgress->text, std::to_string(ad) + "/3");
    }
    o.w.Run(0.5);
    EXPECT_FALSE(popup.GetNode().ActiveSelf()) << "the last ad closes the popup";
    EXPECT_TRUE(o.button->isRun);
    const std::string left = o.button->txtSaleTime->text;
    EXPECT_TRUE(left == "00:30:00" || left.rfind("00:29:5", 0) == 0) << left;
    EXPECT_TRUE(o.w.loader->IsDiscountRunning());

    o.w.worldTime->AdvanceHeldTime(30 * 60);
    o.w.Run(0.5);
    EXPECT_FALSE(o.button->isRun) << "ended on time";
    EXPECT_EQ(o.button->txtSaleTime->text, "50% OFF");
    EXPECT_FALSE(o.w.loader->IsDiscountRunning());
}

TEST(PopupSaleoffTest, TheButtonWaitsForTheServerTimeAndGoesWithTheSale) {
    testing::LogCatcher quiet;
    Sale o(std::nullopt);
    EXPECT_FALSE(MenuWorld::On(o.button->button));
    o.w.ServerTime(DailyWorld::kServerNow);
    o.w.Run(0.5);
    EXPECT_TRUE(MenuWorld::On(o.button->button)) << "shown once the server time arrives";
    o.w.worldTime->AdvanceHeldTime(2 * 86400);
    o.w.Run(0.5);
    EXPECT_FALSE(MenuWorld::On(o.button->button)) << "the sale is over";
}

}  // namespace
}  // namespace vestara

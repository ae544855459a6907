// The home screen's panels on the real home screen: the back key offers to quit only on the home
// screen itself and never over a popup with its own back handling, the shop opens with the place
// it was opened from and gives the home screen back when it closes, the search panel opens with
// its own sound, the panels stay clear of the notch and the home bar, and the end of an ad brings
// the music back.
#include "game/menu/UIMenuController.h"

#include <gtest/gtest.h>

#include "engine/Node.h"
#include "game/ads/LoadingAdPanel.h"
#include "game/menu/MenuTestSupport.h"
#include "game/shop/ShopController.h"

namespace vestara {
namespace {

using testing::MenuWorld;

TEST(UIMenuControllerTest, TheBackKeyOffersToQuitOnlyOnTheHomeScreenItself) {
    struct Row {
        const char* name;
        STATE_MENU state;
        bool popupWithItsOwnBack;  // the offline notice is open
        bool exitOffered;
    };
    const Row rows[] = {
        {"home", STATE_MENU::Menu, false, true},
        {"a popup with its own back handling: it closes instead", STATE_MENU::Menu, true, false},
        {"a match is being started", STATE_MENU::None, false, false},
        {"the road map", STATE_MENU::Roadmap, false, false},
        {"the event list", STATE_MENU::ListEvent, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MenuWorld w;
        w.Boot();
        w.TutorialDone();  // popups close on the back key once the first match is played
        w.OpenMenu();
        w.ui->stateMenu = row.state;
        Node* offline = w.Find("offlinePopup");
        if (row.popupWithItsOwnBack) {
            w.ui->ShowPanel(*offline);
            w.Run(0.5);
        }
        w.Back();
        w.Run(0.5);
        EXPECT_EQ(MenuWorld::Shown(w.ui->popupExitGame), row.exitOffered);
        EXPECT_FALSE(MenuWorld::Shown(offline)) << "closed by its own back handling, or never open";
    }
}

TEST(UIMenuControllerTest, TheExitPopupClosesOnTheBackKeyAndComesBackOnTheNext) {
    MenuWorld w;
    w.Boot();
    w.TutorialDone();
    w.OpenMenu();
    w.Back();
    w.Run(0.5);
    ASSERT_TRUE(MenuWorld::Shown(w.ui->popupExitGame));
    w.Back();
    w.Run(0.5);
    EXPECT_FALSE(MenuWorld::Shown(w.ui->popupExitGame));
    w.Back();
    w.Run(0.5);
    EXPECT_TRUE(MenuWorld::Shown(w.ui->popupExitGame));
    EXPECT_FALSE(w.GetDevice().quitRequested);
}

TEST(UIMenuControllerTest, TheShopOpensWithWhereItWasOpenedFromAndGivesTheHomeScreenBack) {
    struct Row {
        const char* button;
        PlacementOpenShop source;
    };
    const Row rows[] = {
        {"panelSafe/topBar/softCurrencyBar/btnAddCash", PlacementOpenShop::AddCashHome},
        {"panelSafe/topBar/hardCurrencyBar/btnAddGem", PlacementOpenShop::AddGemHome},
        {"panelSafe/bottomBar/btnShop", PlacementOpenShop::ShopHome},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        MenuWorld w;
        w.Boot();
        w.TutorialDone();  // popups close on the back key once the first match is played
        w.OpenMenu();
        w.Audio().played.clear();
        MenuWorld::Click(w.Find(row.button));
        w.Run(0.5);
        EXPECT_TRUE(w.ui->shopController->IsOpen());
        EXPECT_EQ(w.ui->shopController->actionSource, row.source);
        EXPECT_EQ(w.ui->stateMenu, STATE_MENU::Shop);
        EXPECT_EQ(w.Played("open_popup"), 1u);
        // The back key closes the shop (its own back handling), not the game.
        w.Back();
        w.Run(0.5);
        EXPECT_FALSE(w.ui->shopController->IsOpen());
        EXPECT_EQ(w.ui->stateMenu, STATE_MENU::Menu);
        EXPECT_FALSE(MenuWorld::Shown(w.ui->popupExitGame));
    }
    MenuWorld w;
    w.OpenMenu();
    w.ui->ShowShopPanel(PlacementOpenShop::ShopHome);
    w.Run(0.5);
    w.ui->CloseShopPanel();
    EXPECT_EQ(w.ui->stateMenu, STATE_MENU::Menu);
    w.Run(0.5);
    EXPECT_FALSE(MenuWorld::Shown(w.ui->shopPanel));
}

TEST(UIMenuControllerTest, PanelsOpenWithTheirSoundAndTheOpponentSearchWithItsOwn) {
    MenuWorld w;
    w.OpenMenu();
    w.Audio().played.clear();
    Node* offline = w.Find("offlinePopup");
    w.ui->ShowPanel(*offline);
    EXPECT_EQ(offline->Find("bg")->groupAlpha, 0.f);
    EXPECT_EQ(offline->Find("content")->localScale.x, 0.f);
    w.Run(0.5);
    EXPECT_EQ(offline->Find("bg")->groupAlpha, 1.f);
    EXPECT_FLOAT_EQ(offline->Find("content")->localScale.x, 1.f);
    w.ui->ClosePanel(*offline);
    w.Run(0.3);
    EXPECT_FALSE(MenuWorld::Shown(offline));
    w.ui->ShowPanel(*w.ui->findCompetitorPanel);
    EXPECT_EQ(w.Played("open_popup"), 1u);
    EXPECT_EQ(w.Played("close_popup"), 1u);
    EXPECT_EQ(w.Played(UIMenuController::kFindSound), 1u);
}

TEST(UIMenuControllerTest, TheHomeScreenStaysClearOfTheNotchAndTheHomeBar) {
    MenuWorld w;
    Device& device = w.GetDevice();
    // A 375 x 812 screen with a 44 px notch and a 34 px home bar.
    device.screenSize = {375, 812};
    device.safeArea = {0, 34, 375, 812 - 44 - 34};
    w.OpenMenu();
    // The canvas is 750 wide, so a screen pixel is 2 design units, and 1624 tall.
    const Rect safe = w.ui->panelSafe->ScreenRect();
    EXPECT_FLOAT_EQ(device.CanvasHeight(), 1624);
    EXPECT_NEAR(safe.y, 44 * 2, 0.5);
    EXPECT_NEAR(device.CanvasHeight() - (safe.y + safe.h), 34 * 2, 0.5);
    const Rect bar = w.Find("panelSafe/topBar")->ScreenRect();
    EXPECT_GE(bar.y, safe.y - 0.5f) << "the balances sit below the notch";
}

TEST(UIMenuControllerTest, TheEndOfAnAdTakesItsLoadingPanelAwayAndBringsTheMusicBack) {
    MenuWorld w;
    w.OpenMenu();
    LoadingAdPanel* panel = LoadingAdPanel::ForScreen(*w.runtime.GetScenes().ActiveRoot(), &w.prefabs);
    ASSERT_NE(panel, nullptr);
    panel->ShowPanel();
    w.runtime.GetAudio().SetMusicVolume(0);
    w.ui->CloseLoadingAds();
    w.Run(0.5);
    EXPECT_FALSE(panel->IsShown());
    EXPECT_EQ(w.runtime.GetAudio().MusicVolume(), 1.f);
}

}  // namespace
}  // namespace vestara

// The notice for a match whose clothes could not be loaded: its button plays the tap sound and
// opens a fresh home screen, once.
#include "game/menu/PopupItemDataNull.h"

#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/Node.h"
#include "game/menu/MenuTestSupport.h"

namespace vestara {
namespace {

using testing::MenuWorld;

TEST(PopupItemDataNullTest, ItsButtonLeadsToAFreshHomeScreen) {
    MenuWorld w;
    w.OpenMenu();
    Node* popup = w.Find("popupItemDataNull");
    w.ui->ShowPanel(*popup);
    w.Run(0.5);
    const MainMenuController* before = MainMenuController::instance;
    w.Audio().played.clear();
    Button* home = popup->Get<PopupItemDataNull>()->btnHome;
    home->Click();
    home->Click();
    EXPECT_EQ(w.Played("sfx_tap"), 1u);
    w.Run(3 * MenuWorld::kFrame);
    EXPECT_EQ(w.Scene(), ShellScenes::kMainMenu);
    EXPECT_NE(MainMenuController::instance, nullptr);
    EXPECT_NE(MainMenuController::instance, before) << "the main menu loaded again";
    EXPECT_FALSE(MenuWorld::Shown(w.Find("popupItemDataNull")));
}

}  // namespace
}  // namespace vestara

// The exit question on the real home screen: its confirm button quits the game once, its other
// buttons close it and the game goes on.
#include "game/menu/PopupExitGame.h"

#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/Node.h"
#include "game/menu/MenuTestSupport.h"

namespace vestara {
namespace {

using testing::MenuWorld;

TEST(PopupExitGameTest, ConfirmQuitsTheGame) {
    MenuWorld w;
    w.OpenMenu();
    Node* popup = w.ui->popupExitGame;
    w.ui->ShowPanel(*popup);
    w.Run(0.5);
    PopupExitGame* exitGame = popup->Get<PopupExitGame>();
    ASSERT_NE(exitGame, nullptr);
    MenuWorld::Click(&exitGame->btnYes->GetNode());
    EXPECT_TRUE(w.GetDevice().quitRequested);
    EXPECT_FALSE(exitGame->btnYes->interactable) << "it acts once";
}

TEST(PopupExitGameTest, StayAndTheCloseButtonCloseItAndTheGameGoesOn) {
    for (const char* button : {"content/btnNo", "content/btnClose"}) {
        SCOPED_TRACE(button);
        MenuWorld w;
        w.OpenMenu();
        Node* popup = w.ui->popupExitGame;
        w.ui->ShowPanel(*popup);
        w.Run(0.5);
        MenuWorld::Click(popup->Find(button));
        w.Run(0.5);
        EXPECT_FALSE(MenuWorld::Shown(popup));
        EXPECT_FALSE(w.GetDevice().quitRequested);
    }
}

}  // namespace
}  // namespace vestara

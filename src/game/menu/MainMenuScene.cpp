/*
 * Assembles the home screen on a node tree that already exists: it looks up the nodes it needs,
 * attaches the controllers and popups to them, and last adds the two turning decorations. The
 * attaches run in the written order and stop at the first one that fails. Every failure takes the
 * same exit, which destroys the home node itself, so a caller must not go on using home after a
 * false.
 */
#include "game/menu/MainMenuScene.h"

#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "game/common/ImageRotateAround.h"
#include "game/common/RotateByTime.h"
#include "game/menu/MainMenuController.h"
#include "game/menu/OfflinePopup.h"
#include "game/menu/PopupExitGame.h"
#include "game/menu/PopupItemDataNull.h"
#include "game/menu/PopupUpdateRequire.h"
#include "game/menu/StartButton.h"
#include "game/menu/UIMenuController.h"
#include "game/profile/PlayerInfoController.h"
#include "game/progression/RoadMapController.h"
#include "game/shell/HomeTopBar.h"
#include "io/Settings.h"

namespace vestara {

bool MainMenuScene::Build(Node& home, const Settings* settings) {
    PrefabBinder bind(home, "MainMenuScene");
    Node* safe = bind.Node("panelSafe");
    Node* start = bind.Node("panelSafe/bottomBar/btnStart");
    Node* spinIcon = bind.Node("panelSafe/btnSpin/icon");
    Node* rays = bind.Node("stage/rays");
    Node* exitGame = bind.Node("popupExitGame");
    Node* update = bind.Node("popupUpdateRequire");
    Node* offline = bind.Node("offlinePopup");
    Node* dataNull = bind.Node("popupItemDataNull");
    auto fail = [&home] {
        Log::Error("menu", "the home screen cannot be built; it stays empty");
        home.GetRuntime().Destroy(&home);
        return false;
    };
    // The nodes looked up above are dereferenced from here on, so this check has to stay ahead of
    // the first Attach.
    if (!bind.Ok()) return fail();

    // The panels first: the home controller and the popups open through them.
    if (!HomeTopBar::Attach(*safe) || !UIMenuController::Attach(home) || !MainMenuController::Attach(home) ||
        !StartButton::Attach(*start) || !PopupExitGame::Attach(*exitGame) ||
        !PopupUpdateRequire::Attach(*update, settings ? settings->Get(PopupUpdateRequire::kStoreUrlSetting) : "") ||
        !OfflinePopup::Attach(*offline) || !PopupItemDataNull::Attach(*dataNull))
        return fail();
    // The road map with its entry and the level bar; the profile panel from the top bar.
    if (!RoadMapController::Attach(home) || !PlayerInfoController::Attach(home)) return fail();
    // Added only when absent, so building on a node that already has them leaves one of each.
    if (!spinIcon->Get<RotateByTime>()) spinIcon->Add<RotateByTime>();
    if (!rays->Get<ImageRotateAround>()) rays->Add<ImageRotateAround>();
    return true;
}

}  // namespace vestara

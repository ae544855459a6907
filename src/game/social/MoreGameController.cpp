/*
 * Connects the home screen's button to the more-games popup. Start decides from the remote
 * catalogue and the saved level whether the button shows. A tap fills the popup if that is still
 * to be done, then opens it through UIMenuController, or with PopupAnimation directly when there
 * is no menu; closing takes the same two routes.
 */
#include "game/social/MoreGameController.h"

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "game/common/ButtonBack.h"
#include "game/common/PopupAnimation.h"
#include "game/config/FirebaseController.h"
#include "game/menu/UIMenuController.h"
#include "game/shell/PrefKeys.h"
#include "game/social/PopupMoregames.h"
#include "io/Prefs.h"

namespace vestara {

MoreGameController* MoreGameController::Attach(Node& home, PopupMoregames& popupMoregames) {
    PrefabBinder bind(home, "MoreGameController");
    auto* button = bind.Get<Button>("panelSafe/btnMoreGame");
    if (!bind.Ok()) return nullptr;  // logged
    auto* self = home.Get<MoreGameController>() ? home.Get<MoreGameController>() : home.Add<MoreGameController>();
    self->btnMoreGame = &button->GetNode();
    self->popup = &popupMoregames.GetNode();
    self->popupMoregames = &popupMoregames;
    // Attaching again to the same home node drops the earlier handlers first, so one tap does not
    // run them twice.
    self->connections_.clear();
    self->connections_.push_back(button->onClick.Connect([self] { self->OnClickMoreGame(); }));
    // Needs a popup that its own Attach has bound, as btnClose is null before that.
    self->connections_.push_back(popupMoregames.btnClose->onClick.Connect([self] { self->OnClickClose(); }));
    ButtonBack::Attach(*self->popup, *popupMoregames.btnClose);
    return self;
}

void MoreGameController::Created() { ClaimInstance(this); }

void MoreGameController::Destroyed() { connections_.clear(); }

void MoreGameController::Start() { CheckShowButtonMoregame(); }

bool MoreGameController::ShowsAt(const MoregameData* data, int level) {
    // With level_show 5 and one game, level 4 hides the button and level 5 shows it; a null or
    // empty catalogue hides it at every level.
    return data && !data->list_game.empty() && level >= data->level_show;
}

void MoreGameController::CheckShowButtonMoregame() {
    const FirebaseController* remote = FirebaseController::instance;
    const MoregameData* data = remote && remote->moregameData ? &*remote->moregameData : nullptr;
    numberMoregames = data ? static_cast<int>(data->list_game.size()) : 0;
    // Without prefs the level counts as 0.
    const int level = GetRuntime().prefs ? GetRuntime().prefs->GetInt(PrefKeys::kCurLevel, 0) : 0;
    btnMoreGame->SetActive(ShowsAt(data, level));
}

void MoreGameController::OnClickMoreGame() {
    // While there is no catalogue SetUp is not called, so a later tap tries again. Once set up,
    // the popup keeps the list it was given.
    if (!popupMoregames->IsSetUp()) {
        const FirebaseController* remote = FirebaseController::instance;
        if (remote && remote->moregameData) popupMoregames->SetUp(remote->moregameData->list_game);
    }
    // The menu's popup animation plays the open sound.
    if (UIMenuController* ui = UIMenuController::instance)
        ui->ShowPanel(*popup);
    else
        PopupAnimation::Show(*popup);
}

void MoreGameController::OnClickClose() {
    if (UIMenuController* ui = UIMenuController::instance)
        ui->ClosePanel(*popup);
    else
        PopupAnimation::Close(*popup);
}

}  // namespace vestara


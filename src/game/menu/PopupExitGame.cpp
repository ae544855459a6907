/*
 * Wires the exit question's three buttons: yes quits through the device, no and close take the
 * popup away. Closing goes through UIMenuController when there is one and falls back to the plain
 * popup animation otherwise.
 */
#include "game/menu/PopupExitGame.h"

#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "game/common/ButtonBack.h"
#include "game/common/PopupAnimation.h"
#include "game/menu/UIMenuController.h"

namespace vestara {

PopupExitGame* PopupExitGame::Attach(Node& popup) {
    PrefabBinder bind(popup, "PopupExitGame");
    auto* yes = bind.Get<Button>("content/btnYes");
    auto* no = bind.Get<Button>("content/btnNo");
    auto* close = bind.Get<Button>("content/btnClose");
    if (!bind.Ok()) return nullptr;  // logged
    auto* self = popup.Get<PopupExitGame>() ? popup.Get<PopupExitGame>() : popup.Add<PopupExitGame>();
    self->btnYes = yes;
    self->btnNo = no;
    self->btnClose = close;
    // Attach may run again on the same popup; dropping the earlier connections first keeps one tap
    // from running its handler twice.
    self->connections_.clear();
    self->connections_.push_back(yes->onClick.Connect([self] { self->OnConfirm(); }));
    self->connections_.push_back(no->onClick.Connect([self] { self->Close(); }));
    self->connections_.push_back(close->onClick.Connect([self] { self->Close(); }));
    ButtonBack::Attach(popup, *no);
    return self;
}

void PopupExitGame::OnConfirm() {
    // Turned off before quitting, so a second tap does not ask again.
    btnYes->interactable = false;
    Log::Info("menu", "the player quits the game");
    GetRuntime().GetDevice().Quit();
}

void PopupExitGame::Close() {
    if (UIMenuController* ui = UIMenuController::instance)
        ui->ClosePanel(GetNode());
    else
        PopupAnimation::Close(GetNode());
}

}  // namespace vestara

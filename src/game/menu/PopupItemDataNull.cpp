/*
 * Sends the player to a freshly loaded main menu after a match's clothes failed to load. The
 * button and the back key both lead there, and the popup has no other way out.
 */
#include "game/menu/PopupItemDataNull.h"

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "game/common/ButtonBack.h"
#include "game/common/SoundController.h"

namespace vestara {

PopupItemDataNull* PopupItemDataNull::Attach(Node& popup) {
    PrefabBinder bind(popup, "PopupItemDataNull");
    auto* home = bind.Get<Button>("content/btnHome");
    if (!bind.Ok()) return nullptr;  // logged
    auto* self = popup.Get<PopupItemDataNull>() ? popup.Get<PopupItemDataNull>() : popup.Add<PopupItemDataNull>();
    self->btnHome = home;
    self->home_ = home->onClick.Connect([self] { self->OnClickHome(); });
    ButtonBack::Attach(popup, *home);
    return self;
}

void PopupItemDataNull::Shown() {
    // OnClickHome turns the button off, so each showing turns it on again; the pointer is null
    // until Attach has run.
    if (btnHome) btnHome->interactable = true;
}

void PopupItemDataNull::OnClickHome() {
    btnHome->interactable = false;
    SoundController::PlaySFX(GetRuntime(), "sfx_tap");
    GetRuntime().GetScenes().Load(kMainMenuBuildIndex);
}

}  // namespace vestara

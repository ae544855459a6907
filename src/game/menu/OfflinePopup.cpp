/*
 * Fills and closes the no-network notice. Attach binds the parts, and from then on each Shown call
 * runs Refresh, which reads the device's reachability once and picks title, text and icon from
 * that one answer, so the three cannot disagree. Nothing here refreshes the notice while it stays
 * open.
 */
#include "game/menu/OfflinePopup.h"

#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "engine/SpriteLibrary.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "game/common/ButtonBack.h"
#include "game/common/PopupAnimation.h"
#include "game/menu/UIMenuController.h"

namespace vestara {

OfflinePopup* OfflinePopup::Attach(Node& popup) {
    PrefabBinder bind(popup, "OfflinePopup");
    auto* titleText = bind.Get<UIText>("content/header/title");
    auto* content = bind.Get<UIText>("content/txtContent");
    auto* image = bind.Get<UIImage>("content/icon");
    auto* ok = bind.Get<Button>("content/btnOk");
    if (!bind.Ok()) return nullptr;  // logged
    auto* self = popup.Get<OfflinePopup>() ? popup.Get<OfflinePopup>() : popup.Add<OfflinePopup>();
    self->title = titleText;
    self->txtContent = content;
    self->icon = image;
    self->btnOk = ok;
    self->ok_ = ok->onClick.Connect([self] { self->Close(); });
    ButtonBack::Attach(popup, *ok);
    if (self->IsShown()) self->Refresh();  // bound while already on screen
    return self;
}

void OfflinePopup::Shown() { Refresh(); }

void OfflinePopup::Refresh() {
    // Shown can arrive before Attach has set the pointers; Attach makes up for it by calling
    // Refresh itself when the popup is already on screen.
    if (!title || !txtContent || !icon) return;  // not bound yet
    Runtime& runtime = GetRuntime();
    const bool reachable = runtime.GetDevice().reachability == Reachability::Reachable;
    title->SetText(reachable ? kErrorTitle : kLostTitle);
    txtContent->SetText(reachable ? kErrorText : kLostText);
    if (runtime.sprites) icon->SetSprite(runtime.sprites->Get(reachable ? kErrorIcon : kLostIcon));
    // Has to follow SetSprite, because the size is taken from the picture set at that moment.
    icon->SetNativeSize();
}

void OfflinePopup::Close() {
    if (UIMenuController* ui = UIMenuController::instance)
        ui->ClosePanel(GetNode());
    else
        PopupAnimation::Close(GetNode());
}

}  // namespace vestara

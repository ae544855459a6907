/*
 * Fills in and runs a hint popup for one of two currencies. Attach binds the parts and wires the
 * OK button to Close; Open sets the texts and starts the show animation. The OK button's
 * interactable flag doubles as the closing state: Close clears it, Open sets it again.
 */
#include "game/shop/NotEnoughCurrencyPopup.h"

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/UIText.h"
#include "game/common/ButtonBack.h"
#include "game/common/PopupAnimation.h"

namespace vestara {

NotEnoughCurrencyPopup* NotEnoughCurrencyPopup::Attach(Node& popup) {
    PrefabBinder bind(popup, "NotEnoughCurrencyPopup");
    auto* title = bind.Get<UIText>("content/header/title");
    auto* content = bind.Get<UIText>("content/txtContent");
    Node* cash = bind.Node("content/icon/imgCash");
    Node* gem = bind.Node("content/icon/imgGem");
    auto* ok = bind.Get<Button>("content/btnOk");
    // Checked before the component is added, so a popup with a missing part gets no new one.
    if (!bind.Ok()) return nullptr;  // logged
    auto* self = popup.Get<NotEnoughCurrencyPopup>() ? popup.Get<NotEnoughCurrencyPopup>() : popup.Add<NotEnoughCurrencyPopup>();
    self->txtTitle = title;
    self->txtContent = content;
    self->imgCash = cash;
    self->imgGem = gem;
    self->btnOk = ok;
    ok->onClick.Connect([self] { self->Close(); }).Release();
    ButtonBack::Attach(popup, *ok);
    return self;
}

void NotEnoughCurrencyPopup::Init(const std::string& type) {
    const bool cash = type == "SOFT";
    if (txtTitle) txtTitle->SetText(cash ? kCashTitle : kGemTitle);
    if (txtContent) txtContent->SetText(cash ? kCashContent : kGemContent);
    if (imgCash) imgCash->SetActive(cash);
    if (imgGem) imgGem->SetActive(!cash);
}

void NotEnoughCurrencyPopup::Open(const std::string& type) {
    if (IsOpen()) return;
    Init(type);
    if (btnOk) btnOk->interactable = true;
    PopupAnimation::Show(GetNode());
}

void NotEnoughCurrencyPopup::Close() {
    if (!GetNode().ActiveSelf() || (btnOk && !btnOk->interactable)) return;
    if (btnOk) btnOk->interactable = false;
    PopupAnimation::Close(GetNode());
}

// A popup still playing its closing animation is active but has OK off, so it counts as not open
// and Open goes ahead.
bool NotEnoughCurrencyPopup::IsOpen() const { return GetNode().ActiveSelf() && (!btnOk || btnOk->interactable); }

}  // namespace vestara

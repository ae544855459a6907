/*
 * Runs the event list screen from opening to fade-out and hands the menu state back at the end.
 * Attach binds the prefab parts and the buttons, and Created registers the back key. Open branches
 * on whether the server time is known, showing either the live tab or the offline popup. The close
 * button, the popup's OK and the back key all meet in ClosePanel, whose fade ends in HidePanel,
 * where the menu state returns to Menu.
 */
#include "game/events/ListEventModeController.h"

#include "engine/Button.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "game/common/ButtonBack.h"
#include "game/common/SoundController.h"
#include "game/events/EventMenuController.h"
#include "game/events/EventModeController.h"
#include "game/events/EventPanelController.h"
#include "game/events/ListEventElement.h"
#include "game/menu/UIMenuController.h"

namespace vestara {

ListEventModeController* ListEventModeController::Attach(Node& panel) {
    PrefabBinder bind(panel, "ListEventModeController");
    Node* elementNode = bind.Node("content/element");
    Node* none = bind.Node("content/noLiveEvent");
    Node* offline = bind.Node("content/offlinePopup");
    auto* close = bind.Get<Button>("content/btnClose");
    auto* offlineOk = bind.Get<Button>("content/offlinePopup/btnOk");
    if (!bind.Ok()) return nullptr;  // logged
    ListEventElement* element = ListEventElement::Attach(*elementNode, *none);
    if (!element) return nullptr;
    auto* self = panel.Get<ListEventModeController>() ? panel.Get<ListEventModeController>()
                                                      : panel.Add<ListEventModeController>();
    self->element = element;
    self->noLiveEvent = none;
    self->offlinePopup = offline;
    self->btnClose = close;
    // The token expires with the component, so a click that arrives after its destruction does not
    // touch self.
    close->onClick.Connect([self, token = self->Token()] {
        if (!token.expired()) self->ClosePanel();
    }).Release();
    offlineOk->onClick.Connect([self, token = self->Token()] {
        if (!token.expired()) self->ClosePanel();
    }).Release();
    return self;
}

void ListEventModeController::Created() {
    backHandler_ = GetRuntime().GetInput().AddBackHandler(this, [this] {
        const UIMenuController* ui = UIMenuController::instance;
        // The key counts for this panel only while it is active and the menu state is ListEvent; a
        // shown ButtonBack makes it decline too. During the fade it still returns true, though
        // ClosePanel then does nothing.
        if (!GetNode().ActiveSelf() || !ui || ui->stateMenu != STATE_MENU::ListEvent) return false;
        if (ButtonBack::AnyShown(GetRuntime())) return false;
        ClosePanel();
        return true;
    });
}

void ListEventModeController::Destroyed() { backHandler_.Disconnect(); }

void ListEventModeController::Open() {
    closing_ = false;
    GetNode().SetActive(true);
    GetNode().groupAlpha = 1;
    SoundController::PlaySFX(GetRuntime(), "open_popup");
    element->GatherCompleted();
    // Without a server time the live tab is not filled, so its no-event marker is hidden as well
    // and the offline popup shows instead.
    const bool known = EventModeController::ServerNow().has_value();
    offlinePopup->SetActive(!known);
    if (known) {
        element->InitLive();
    } else {
        noLiveEvent->SetActive(false);
    }
    if (UIMenuController* ui = UIMenuController::instance) ui->stateMenu = STATE_MENU::ListEvent;
}

void ListEventModeController::ClosePanel() {
    // closing_ stays set until HidePanel, so a second press during the fade cannot start another
    // one.
    if (closing_ || !GetNode().ActiveSelf()) return;
    closing_ = true;
    SoundController::PlaySFX(GetRuntime(), "close_popup");
    StartRoutine(FadeOut());
}

Routine ListEventModeController::FadeOut() {
    co_await FadeGroup(&GetNode(), 0, kFadeSeconds);
    HidePanel();
}

void ListEventModeController::HidePanel() {
    closing_ = false;
    GetNode().SetActive(false);
    // The fade ends at alpha 0; restoring 1 keeps the panel visible when its node is next
    // activated.
    GetNode().groupAlpha = 1;
    if (UIMenuController* ui = UIMenuController::instance) ui->stateMenu = STATE_MENU::Menu;
}

void ListEventModeController::SelectEventActive() {
    EventMenuController* host = EventMenuController::instance;
    if (!host || !host->eventPanel) return;
    host->eventPanel->ClosePanel();
    host->ShowEventPanel(host->currentEventData);
}

}  // namespace vestara

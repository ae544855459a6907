/*
 * Shows one event result and has its reward paid when the player taps claim. Attach binds the
 * nodes and the button, Init copies the result into the fields and the texts, and ClaimRewards
 * hands that same result to EventModeController. CloseLater then waits, hides the balance bars and
 * destroys the popup's node after the closing animation. The claim button's interactable flag is
 * the guard against paying twice, so Init must have run before a tap counts.
 */
#include "game/events/EventResults.h"

#include <algorithm>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "game/common/PopupAnimation.h"
#include "game/content/LoadDataController.h"
#include "game/events/EventRanking.h"
#include "game/menu/MainMenuController.h"

namespace vestara {

EventResults* EventResults::Attach(Node& popup) {
    PrefabBinder bind(popup, "EventResults");
    auto* image = bind.Get<UIImage>("content/imgEvent");
    auto* name = bind.Get<UIText>("content/txtName");
    auto* content = bind.Get<UIText>("content/txtMessage");
    Node* cash = bind.Node("content/cashBox");
    Node* gem = bind.Node("content/gemBox");
    auto* cashText = bind.Get<UIText>("content/cashBox/txt");
    auto* gemText = bind.Get<UIText>("content/gemBox/txt");
    Node* both = bind.Node("content/icon/both");
    Node* cashOnly = bind.Node("content/icon/cash");
    Node* gemOnly = bind.Node("content/icon/gem");
    auto* claim = bind.Get<Button>("content/btnClaim");
    // All lookups come before the component is added, so an incomplete prefab gets neither a
    // component nor a click handler.
    if (!bind.Ok()) return nullptr;  // logged
    auto* self = popup.Get<EventResults>() ? popup.Get<EventResults>() : popup.Add<EventResults>();
    self->imgEvent = image;
    self->txtName = name;
    self->txtContent = content;
    self->cashBox = cash;
    self->gemBox = gem;
    self->txtCash = cashText;
    self->txtGem = gemText;
    self->iconBoth = both;
    self->iconCash = cashOnly;
    self->iconGem = gemOnly;
    self->btnClaim = claim;
    // The handler is released from its scoped connection and stays on the button, so the token is
    // what tells it whether the component still exists.
    claim->onClick.Connect([self, token = self->Token()] {
        if (!token.expired()) self->ClaimRewards();
    }).Release();
    return self;
}

std::string EventResults::Content(int32_t rank) {
    return "This event has ended. You finished in " + EventRanking::Place(rank) + " place!";
}

void EventResults::Init(const EventResult& r) {
    result = r;
    eventData = r.event;
    tempRank = r.rank;
    // The record's names differ from what is shown: reward_gem is the cash amount and
    // reward_ticket the gems amount.
    tempRewardSoft = r.tier.reward_gem;
    tempRewardHard = r.tier.reward_ticket;
    if (MainMenuController* menu = MainMenuController::instance) menu->OnOffCanvasGemsBar(true);
    if (LoadDataController* loader = LoadDataController::instance) {
        // The sprite may arrive after the popup has gone, which the token catches. A null sprite
        // leaves the current picture in place.
        loader->LoadSprite(eventData.thumb, 1, [this, token = Token()](SpritePtr sprite) {
            if (!token.expired() && sprite) imgEvent->SetSprite(std::move(sprite));
        });
    }
    txtName->SetText(eventData.name);
    txtContent->SetText(Content(tempRank));
    txtCash->SetText("+" + std::to_string(tempRewardSoft));
    txtGem->SetText("+" + std::to_string(tempRewardHard));
    const bool cash = tempRewardSoft > 0, gems = tempRewardHard > 0;
    cashBox->SetActive(cash);
    gemBox->SetActive(gems);
    // Exactly one icon is active: 500 cash and 5 gems show both, 500 and 0 show cash, 0 and 5 show
    // gem. With 0 and 0 the gem icon shows while both boxes are hidden.
    iconBoth->SetActive(cash && gems);
    iconCash->SetActive(cash && !gems);
    iconGem->SetActive(!cash);
    btnClaim->interactable = true;
}

void EventResults::ClaimRewards() {
    if (!btnClaim->interactable) return;  // pays once
    // Disabled before the payment call, so a second tap during the payment or the closing delay
    // returns at the check above.
    btnClaim->interactable = false;
    EventModeController* events = EventModeController::instance;
    if (!events || !events->ClaimResult(result, cashBox, gemBox)) {
        // A refused claim has two meanings. If the event is still among the pending results, the
        // reward is owed and the button is enabled again for another try; if it is not, the popup
        // just closes.
        const bool waiting = events && std::any_of(events->pendingResults.begin(), events->pendingResults.end(),
                                                   [id = eventData.event_id](const EventResult& r) { return r.event.event_id == id; });
        if (!waiting) {
            // Settled already: nothing more to pay here.
            StartRoutine(CloseLater());
            return;
        }
        Log::Warn("EventResults", "the reward of event ", eventData.event_id, " was not paid; the popup stays");
        btnClaim->interactable = true;
        return;
    }
    if (MainMenuController* menu = MainMenuController::instance) menu->OnOffCanvasGemsBar(true);
    StartRoutine(CloseLater());
}

// The bars stay up during the wait and go before the closing animation starts. The node pointer is
// captured by itself, and the token prevents destroying a node that went away during the
// animation.
Routine EventResults::CloseLater() {
    co_await Wait(kCloseDelay);
    if (MainMenuController* menu = MainMenuController::instance) menu->OnOffCanvasGemsBar(false);
    PopupAnimation::Close(GetNode(), [node = &GetNode(), token = Token()] {
        if (!token.expired()) node->GetRuntime().Destroy(node);
    });
}

}  // namespace vestara

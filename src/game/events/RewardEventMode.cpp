/*
 * Splits an event's reward tiers between three fixed prize rows and a list. Init writes the first
 * three tiers straight into the texts Attach bound, and passes a copy of the rest to the list
 * adapter, which builds its rows later. Attach fails as a whole when a row, a text or the list
 * cannot be bound.
 */
#include "game/events/RewardEventMode.h"

#include <vector>

#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/UIText.h"
#include "game/events/RewardEventModeListAdapter.h"

namespace vestara {

namespace {

// Relies on the text sitting directly below its box, since the parent is what gets hidden at 0.
void ShowAmount(UIText* text, int32_t amount) {
    Node* box = text->GetNode().Parent();
    if (box) box->SetActive(amount > 0);
    text->SetText(std::to_string(amount));
}

}  // namespace

RewardEventMode* RewardEventMode::Attach(Node& page) {
    PrefabBinder bind(page, "RewardEventMode");
    const char* rows[] = {"place1st", "place2nd", "place3rd"};
    std::array<Node*, 3> placeNodes{};
    std::array<UIText*, 6> texts{};
    for (size_t i = 0; i < 3; ++i) {
        placeNodes[i] = bind.Node(rows[i]);
        // Cash texts take the even slots and gem texts the odd ones, so the second place uses 2
        // and 3; the assignments below depend on this order.
        texts[i * 2] = bind.Get<UIText>(std::string(rows[i]) + "/cashBox/txt");
        texts[i * 2 + 1] = bind.Get<UIText>(std::string(rows[i]) + "/gemBox/txt");
    }
    Node* listNode = bind.Node("list");
    if (!bind.Ok()) return nullptr;  // logged
    RewardEventModeListAdapter* adapter = RewardEventModeListAdapter::Attach(*listNode);
    if (!adapter) return nullptr;
    auto* self = page.Get<RewardEventMode>() ? page.Get<RewardEventMode>() : page.Add<RewardEventMode>();
    self->places = placeNodes;
    self->gem1st = texts[0];
    self->ticket1st = texts[1];
    self->gem2nd = texts[2];
    self->ticket2nd = texts[3];
    self->gem3rd = texts[4];
    self->ticket3rd = texts[5];
    self->rewardEventModeListAdapter = adapter;
    return self;
}

void RewardEventMode::Init(const EventModel& event) {
    UIText* cash[] = {gem1st, gem2nd, gem3rd};
    UIText* gems[] = {ticket1st, ticket2nd, ticket3rd};
    for (size_t i = 0; i < 3; ++i) {
        // A catalogue with fewer than three tiers hides the prizes it lacks.
        const bool has = i < event.rewards.size();
        places[i]->SetActive(has);
        ShowAmount(cash[i], has ? event.rewards[i].reward_gem : 0);
        ShowAmount(gems[i], has ? event.rewards[i].reward_ticket : 0);
    }
    std::vector<RewardsEventModel> further;
    // With five tiers, those at index 3 and 4 go to the list. With three or fewer the list is
    // still given an empty vector, which clears the rows of an earlier event.
    if (event.rewards.size() > 3) further.assign(event.rewards.begin() + 3, event.rewards.end());
    rewardEventModeListAdapter->Show(std::move(further));
}

}  // namespace vestara

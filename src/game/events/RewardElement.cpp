/*
 * Fills one row of the reward list with a tier's rank range and its two amounts; Attach must have
 * bound the row before Init, which uses the parts without null checks.
 */
#include "game/events/RewardElement.h"

#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/UIText.h"

namespace vestara {

RewardElement* RewardElement::Attach(Node& row) {
    PrefabBinder bind(row, "RewardElement");
    auto* rank = bind.Get<UIText>("txtRank");
    Node* cash = bind.Node("cashBox");
    Node* gem = bind.Node("gemBox");
    auto* gemText = bind.Get<UIText>("cashBox/txtGem");
    auto* ticket = bind.Get<UIText>("gemBox/txtTicket");
    if (!bind.Ok()) return nullptr;  // logged
    auto* self = row.Get<RewardElement>() ? row.Get<RewardElement>() : row.Add<RewardElement>();
    self->txtRank = rank;
    self->cashBox = cash;
    self->gemBox = gem;
    self->txtGem = gemText;
    self->txtTicket = ticket;
    return self;
}

void RewardElement::Init(const RewardsEventModel& tier) {
    // A tier from 4 to 10 reads \"4th - 10th\".
    txtRank->SetText(std::to_string(tier.from) + "th - " + std::to_string(tier.to) + "th");
    // As on the leaderboard rows, reward_gem belongs to the cash box and reward_ticket to the gem
    // box.
    cashBox->SetActive(tier.reward_gem > 0);
    gemBox->SetActive(tier.reward_ticket > 0);
    txtGem->SetText(std::to_string(tier.reward_gem));
    txtTicket->SetText(std::to_string(tier.reward_ticket));
}

}  // namespace vestara

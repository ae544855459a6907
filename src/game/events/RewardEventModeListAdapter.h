// The list of an event's reward tiers after the third, one RewardElement row each, built a
// moment after the reward page is shown for the event.
#pragma once

#include <memory>
#include <vector>

#include "engine/Behaviour.h"
#include "game/config/EventRecords.h"

namespace vestara {

class Node;
class Prefabs;
class RecyclingList;

class RewardEventModeListAdapter : public Behaviour {
public:
    static constexpr float kBuildDelay = 0.5f;

    std::vector<RewardsEventModel> tiers;
    RecyclingList* list = nullptr;

    static RewardEventModeListAdapter* Attach(Node& listNode);
    ~RewardEventModeListAdapter() override;
    // Shows the tiers (after the delay).
    void Show(std::vector<RewardsEventModel> further);

private:
    Routine BuildAfterDelay(std::vector<RewardsEventModel> further);
    std::unique_ptr<Prefabs> prefabs_;
};

}  // namespace vestara

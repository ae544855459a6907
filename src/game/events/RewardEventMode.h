// The reward page of the event panel: the cash and gems of the 1st, 2nd and 3rd tiers (a tier
// the event does not have, or an amount of 0, is hidden) and the list of the further tiers.
#pragma once

#include <array>

#include "engine/Component.h"
#include "game/config/EventRecords.h"

namespace vestara {

class Node;
class RewardEventModeListAdapter;
class UIText;

class RewardEventMode : public Component {
public:
    UIText* gem1st = nullptr;
    UIText* ticket1st = nullptr;
    UIText* gem2nd = nullptr;
    UIText* ticket2nd = nullptr;
    UIText* gem3rd = nullptr;
    UIText* ticket3rd = nullptr;
    std::array<Node*, 3> places{};  // the three prize rows
    RewardEventModeListAdapter* rewardEventModeListAdapter = nullptr;

    static RewardEventMode* Attach(Node& page);
    void Init(const EventModel& event);
};

}  // namespace vestara

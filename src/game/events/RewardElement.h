// One further reward tier on an event's reward page: its rank range and the cash and gems it
// pays (a box shows only an amount above 0).
#pragma once

#include "engine/Component.h"
#include "game/config/EventRecords.h"

namespace vestara {

class Node;
class UIText;

class RewardElement : public Component {
public:
    UIText* txtRank = nullptr;
    UIText* txtGem = nullptr;     // cash
    UIText* txtTicket = nullptr;  // gems
    Node* cashBox = nullptr;
    Node* gemBox = nullptr;

    static RewardElement* Attach(Node& row);
    void Init(const RewardsEventModel& tier);
};

}  // namespace vestara

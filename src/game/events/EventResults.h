// The result popup of an ended event: its picture and name, "This event has ended. You finished
// in 7th place!", and the cash and gems of the tier (a box only for an amount above 0, with the
// cash, gems or both icon). Claiming pays once (the claim button is disabled at the tap), shows
// the balance bars above the popup, and closes it 1.5 s later; there is no other way out.
// Prefab "events/event_results", made in the event host's result container, one per result.
#pragma once

#include <cstdint>

#include "engine/Behaviour.h"
#include "game/config/EventRecords.h"
#include "game/events/EventModeController.h"

namespace vestara {

class Button;
class Node;
class UIImage;
class UIText;

class EventResults : public Behaviour {
public:
    static constexpr float kCloseDelay = 1.5f;

    EventModel eventData;
    EventResult result;
    int32_t tempRank = 0;
    int32_t tempRewardSoft = 0;
    int32_t tempRewardHard = 0;
    UIImage* imgEvent = nullptr;
    UIText* txtName = nullptr;
    UIText* txtContent = nullptr;
    UIText* txtCash = nullptr;
    UIText* txtGem = nullptr;
    Node* cashBox = nullptr;
    Node* gemBox = nullptr;
    Node* iconCash = nullptr;
    Node* iconGem = nullptr;
    Node* iconBoth = nullptr;
    Button* btnClaim = nullptr;

    static EventResults* Attach(Node& popup);
    // The content line for a rank.
    static std::string Content(int32_t rank);

    void Init(const EventResult& result);
    void ClaimRewards();

private:
    Routine CloseLater();
};

}  // namespace vestara

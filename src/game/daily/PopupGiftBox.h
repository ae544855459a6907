// The gift box in a won match's result: every won match pours the player's score into a meter;
// at the configured threshold the box is ready and opens for a rewarded ad, paying its cash and
// gems; before that, one ad per match pours the score in a second time.
#pragma once

#include "engine/Behaviour.h"

namespace vestara {

class Node;

class PopupGiftBox : public Behaviour {
public:
    // Binds the box's nodes; null (logged) when one is missing.
    static PopupGiftBox* Attach(Node& box);

    // The box's start with the match result: the meter from the stored value and the match score.
    void StartGift(float matchScore);
    // The meter starts counting (the result's win animation).
    void IncreaseScoreGift();

    void OnWatchAdOpenGift();
    void OnWatchAdIncreaseGift();
    void OnClaim();
    void OnContinue();
};

}  // namespace vestara

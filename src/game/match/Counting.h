// A number roll-up on a text display: from the value shown now to a destination over `duration`
// seconds, one step per fixed update (50 a second). Used for the judging scores and the balances.
#pragma once

#include "engine/Behaviour.h"

namespace vestara {

class UIText;

class Counting : public Behaviour {
public:
    static constexpr float kFixedStep = 0.02f;  // seconds per fixed update
    static constexpr float kStopMargin = 0.3f;  // stop once within this of the destination

    float recentNumber = 0;   // the value shown now
    float destination = 0;    // the value to roll to
    float duration = 1;       // roll time in seconds
    UIText* text = nullptr;   // where the value is written
    bool isStart = false;     // rolling
    float step = 0;           // amount added per fixed step

    // Starts a roll-up to the already set destination.
    void StartCounting();

    void FixedUpdate() override;
};

}  // namespace vestara

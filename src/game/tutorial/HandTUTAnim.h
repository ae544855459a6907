// A hint hand that shows a drag: while shown it jumps to its start, rests, glides to its
// destination, rests, and starts again. Positions are the hand's anchored position in its panel.
#pragma once

#include "engine/Behaviour.h"
#include "engine/Routine.h"
#include "engine/core/Math.h"

namespace vestara {

class HandTUTAnim : public Behaviour {
public:
    static constexpr float kRestSeconds = 0.3f;
    static constexpr float kMoveSeconds = 1.0f;

    Vec2 startPosition{30, -288};
    Vec2 destination{450, 368};

    void Shown() override;

private:
    Routine Loop();
};

}  // namespace vestara

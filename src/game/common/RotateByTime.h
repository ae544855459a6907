// Every 5 s, starting at once, spins its node by -1440 degrees over 3 s (in-out exponential) and,
// during the spin, swells it to 1.2 over 0.9 s from 0.3 s (in-quadratic) and back to 1 over 0.9 s
// from 1.8 s (out-quadratic): the attention spin of a feature button's icon.
#pragma once

#include "engine/Behaviour.h"

namespace vestara {

class RotateByTime : public Behaviour {
public:
    static constexpr float kInterval = 5.f;
    static constexpr float kSpinDegrees = -1440.f;
    static constexpr float kSpinSeconds = 3.f;
    static constexpr float kSwell = 1.2f;
    static constexpr float kSwellSeconds = 0.9f;
    static constexpr float kSwellDelay = 0.3f;
    static constexpr float kShrinkDelay = 1.8f;

    void Shown() override;

private:
    Routine Spins();
};

}  // namespace vestara

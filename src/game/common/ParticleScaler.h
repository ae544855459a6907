// Keeps a particle effect in proportion to its node's scale: every frame, after the other updates,
// the effect's start speed and every live particle's size follow the average of the node's three
// world scale factors.
#pragma once

#include "engine/Component.h"

namespace vestara {

class ParticleEffect;

class ParticleScaler : public Component {
public:
    ParticleEffect* effect = nullptr;  // the node's own effect when left unset

    // The factor the effect follows: the average of the three scale factors.
    static float Factor(float x, float y, float z) { return (x + y + z) / 3.f; }

    void LateUpdate() override;

private:
    float applied_ = 1;  // the factor the live particles are sized for
};

}  // namespace vestara

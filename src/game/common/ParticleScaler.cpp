#include "game/common/ParticleScaler.h"

#include <cmath>

#include "engine/Node.h"
#include "engine/ParticleEffect.h"

namespace vestara {

void ParticleScaler::LateUpdate() {
    if (!effect) effect = GetNode().Get<ParticleEffect>();
    if (!effect) return;
    const Vec3 s = GetNode().WorldScale();
    const float factor = Factor(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z));
    if (!std::isfinite(factor) || factor <= 0) return;
    // The speed of new particles is set, not multiplied; live ones are resized by the change
    // since the last frame, so a steady scale changes nothing from frame to frame.
    effect->startSpeedScale = factor;
    if (factor == applied_) return;
    const float ratio = factor / applied_;
    for (Particle& p : effect->MutableParticles()) p.size *= ratio;
    applied_ = factor;
}

}  // namespace vestara

// A particle effect in proportion to its node's scale: new particles start at the speed for the
// scale and live ones take its size, and a scale that stays put changes nothing frame after frame.
#include "game/common/ParticleScaler.h"

#include <gtest/gtest.h>

#include "engine/Node.h"
#include "engine/ParticleEffect.h"
#include "engine/Runtime.h"

namespace vestara {
namespace {

constexpr double kFrame = 1.0 / 60;

TEST(ParticleScalerTest, TheEffectFollowsTheScaleWithoutCompounding) {
    Runtime runtime(RuntimeConfig{});
    Node* node = runtime.CreateNode("particle");
    auto* effect = node->Add<ParticleEffect>();
    effect->burst = 5;
    effect->rate = 0;
    effect->lifetime = 10;
    effect->startSize = 0.2f;
    effect->endSizeFactor = 1;
    node->Add<ParticleScaler>();
    effect->Play();
    runtime.Tick(kFrame);
    ASSERT_EQ(effect->Particles().size(), 5u);
    EXPECT_FLOAT_EQ(effect->startSpeedScale, 1);
    const float size = effect->Particles()[0].size;

    node->localScale = {1.5f, 1.5f, 1.5f};
    runtime.RunFrames(30, kFrame);
    EXPECT_FLOAT_EQ(effect->startSpeedScale, 1.5f);
    EXPECT_NEAR(effect->Particles()[0].size, size * 1.5f, 1e-5) << "once, not once a frame";

    // The average of the three factors; back to 1 gives the sizes back.
    node->localScale = {0.5f, 1.f, 1.5f};
    runtime.Tick(kFrame);
    EXPECT_FLOAT_EQ(effect->startSpeedScale, 1);
    EXPECT_NEAR(effect->Particles()[0].size, size, 1e-5);
}

}  // namespace
}  // namespace vestara

// An opening score gift's clip plays its explosion, then pops the collect button in with the four
// glows around it.
#include "game/common/OpenScoreGift.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ParticleEffect.h"
#include "game/common/AnimationHookTestSupport.h"

namespace vestara {
namespace {

// Steps a two-event clip through a gift's opening and checks each stage. HookClip puts
// PlayParticle at 0.1 s and ShowGetButton at 0.2 s, so the stop at 0.15 s sees the explosion
// played, the button hidden and the glows still idle. The second run ends 0.05 s after the button,
// shown at 0.2 s, has had kGrowSeconds to reach full scale.
TEST(OpenScoreGiftTest, TheOpeningExplodesThenShowsTheCollectButtonWithItsGlows) {
    Runtime runtime(RuntimeConfig{});
    Node* gift = runtime.CreateNode("gift");
    Node* get = gift->CreateChild("getButton");
    get->SetActive(false);
    auto* explosion = gift->CreateChild("explosion")->Add<ParticleEffect>();
    std::vector<ParticleEffect*> glows;
    for (int i = 0; i < 4; ++i) glows.push_back(gift->CreateChild("glow" + std::to_string(i))->Add<ParticleEffect>());
    Animator* clip = testing::HookClip(*gift, {"PlayParticle", "ShowGetButton"});
    ASSERT_NE(OpenScoreGift::Attach(*gift, *get, explosion, glows), nullptr);
    runtime.Tick(1.0 / 60);
    clip->Play("open");
    runtime.RunFor(0.15);
    EXPECT_EQ(explosion->playCount, 1);
    EXPECT_FALSE(get->ActiveSelf());
    for (ParticleEffect* g : glows) EXPECT_EQ(g->playCount, 0);
    runtime.RunFor(0.1 + OpenScoreGift::kGrowSeconds);
    EXPECT_TRUE(get->ActiveSelf());
    EXPECT_FLOAT_EQ(get->localScale.x, 1);
    for (ParticleEffect* g : glows) EXPECT_EQ(g->playCount, 1);
}

}  // namespace
}  // namespace vestara

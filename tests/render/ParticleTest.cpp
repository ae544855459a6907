// Particles put visible pixels on screen: soft round dots with no sprite, sprites otherwise, in
// their colour over life.
#include "engine/ParticleEffect.h"
#include "render/RenderTestSupport.h"

namespace vestara::testing {
namespace {

class ParticleTest : public RenderTest {};

TEST_F(ParticleTest, BurstOfDotsLightsPixelsAroundTheEmitter) {
    Node* node = runtime.CreateNode("sparkles");
    auto* fx = node->Add<ParticleEffect>();
    fx->burst = 40;
    fx->rate = 0;
    fx->startSpeed = 1;
    fx->startSize = 0.3f;
    fx->lifetime = 2;
    fx->startColor = {1, 1, 0, 1};
    fx->endColor = {1, 1, 0, 1};
    fx->Play();
    runtime.RunFrames(10);  // particles move out about 0.17 units
    Image frame = Frame();
    int lit = 0;
    for (int y = 567; y < 767; ++y)
        for (int x = 275; x < 475; ++x) {
            Rgb p = PixelAt(frame, x, y);
            if (p.r > 128 && p.g > 128 && p.b < 40) ++lit;
        }
    EXPECT_GT(lit, 2000);
    EXPECT_TRUE(Near(PixelAt(frame, 375, 200), kBlack));
}

TEST_F(ParticleTest, DotIsRoundSizedAndColouredOverItsLife) {
    Node* node = runtime.CreateNode("dot");
    auto* fx = node->Add<ParticleEffect>();
    fx->startColor = {1, 0, 0, 1};
    fx->endColor = {0, 0, 1, 1};
    fx->endSizeFactor = 0.5f;
    Particle p;
    p.position = {0, 0, 0};
    p.size = 2;  // 200 px across at birth
    p.lifetime = 1;
    p.age = 0;
    fx->MutableParticles().push_back(p);
    Image young = Frame();
    EXPECT_TRUE(Near(PixelAt(young, 375, 667), kRed, 10));
    EXPECT_TRUE(Near(PixelAt(young, 375 + 40, 667), kRed, 10));  // the opaque middle
    EXPECT_TRUE(Near(PixelAt(young, 375 + 90, 667 + 90), kBlack, 10));  // the square's corner: round
    fx->MutableParticles()[0].age = 1;  // at death: blue, half the size
    Image old = Frame();
    EXPECT_TRUE(Near(PixelAt(old, 375, 667), kBlue, 10));
    EXPECT_TRUE(Near(PixelAt(old, 375 + 80, 667), kBlack, 10));
}

TEST_F(ParticleTest, SpriteParticlesDrawTheirPictureTurned) {
    Node* node = runtime.CreateNode("confetti");
    auto* fx = node->Add<ParticleEffect>();
    fx->sprite = Solid(40, 10, {1, 1, 1, 1});
    fx->startColor = fx->endColor = {0, 1, 0, 1};
    Particle p;
    p.size = 2;  // 200 x 50 px
    p.rotation = 90;
    fx->MutableParticles().push_back(p);
    Image frame = Frame();
    EXPECT_TRUE(Near(PixelAt(frame, 375, 667 - 80), kGreen));  // standing upright
    EXPECT_TRUE(Near(PixelAt(frame, 375 + 80, 667), kBlack));
}

}  // namespace
}  // namespace vestara::testing

/*
 * Plays particle effects under a seeded runtime and reads the live particles back directly. Play
 * emits the burst at once, while the rate, the motion and the ageing need frames to run, so some
 * tests check right after Play and others step the clock first. Stopping can clear the particles
 * or let them live out, which is why playing and being alive are checked apart. The last tests
 * cover repeatability from the seed and the place of an effect in the draw order.
 */
#include "engine/ParticleEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Canvas.h"
#include "engine/DrawList.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/UIImage.h"

namespace vestara {
namespace {

// A world node at (1, 2) with an effect that emits straight up and never ages out by accident.
struct Fx {
    // Declared first so that it is built before the node it creates and destroyed after the other
    // members.
    Runtime rt;
    Node* node;
    ParticleEffect* fx;
    explicit Fx(uint64_t seed = 7) : rt(RuntimeConfig{seed}) {
        node = rt.CreateNode("fx");
        node->localPosition = {1, 2, 0};
        fx = node->Add<ParticleEffect>();
        // With no steady emission, a test gets only the burst it asks for unless it sets a rate.
        fx->rate = 0;
        fx->lifetime = 5;
        fx->spread = 0;
    }
};

TEST(ParticleEffect, BurstIsEmittedAtPlayAndCappedByMaxParticles) {
    struct Case {
        int burst, max;
        size_t expected;
    };
    // The cap wins over the burst, and a cap of 0 gives no particles; the effect counts as playing
    // even when nothing was emitted.
    for (Case c : {Case{30, 200, 30}, Case{30, 10, 10}, Case{0, 200, 0}, Case{5, 0, 0}}) {
        Fx f;
        f.fx->burst = c.burst;
        f.fx->maxParticles = c.max;
        f.fx->Play();
        EXPECT_EQ(f.fx->Particles().size(), c.expected) << c.burst << " max " << c.max;
        EXPECT_TRUE(f.fx->IsPlaying());
    }
}

TEST(ParticleEffect, RateEmitsOverTheDurationOnlyUnlessLooping) {
    for (bool loop : {false, true}) {
        Fx f;
        f.fx->rate = 20;
        f.fx->duration = 1;
        f.fx->loop = loop;
        f.fx->Play();
        // 20 a second times 0.05 s is one particle a frame, and 20 frames last exactly the 1 s
        // duration.
        f.rt.RunFrames(20, 0.05);  // exactly one particle a frame
        EXPECT_EQ(f.fx->Particles().size(), 20u);
        f.rt.RunFrames(10, 0.05);
        // Half a second more adds ten particles only when looping. The fixture's 5 s lifetime
        // means none have expired, so the count is the total emitted.
        EXPECT_EQ(f.fx->Particles().size(), loop ? 30u : 20u) << loop;
        EXPECT_EQ(f.fx->IsPlaying(), loop);
    }
}

TEST(ParticleEffect, ParticlesExpireAtTheirLifetimeAndMoveUnderGravity) {
    Fx f;
    f.fx->burst = 4;
    f.fx->lifetime = 0.5f;
    f.fx->duration = 0.1f;
    f.fx->startSpeed = 2;
    f.fx->gravity = 4;
    f.fx->Play();
    // Stops short of the 0.5 s lifetime but past the 0.1 s duration: emission is over while the
    // four particles still live.
    f.rt.RunFrames(4, 0.1);  // 0.4 s
    ASSERT_EQ(f.fx->Particles().size(), 4u);
    const Particle& p = f.fx->Particles()[0];
    EXPECT_NEAR(p.position.x, 1, 1e-5);
    // The start speed of 2 has lost 4 * 0.4 = 1.6, leaving 0.4 upward.
    EXPECT_NEAR(p.velocity.y, 2 - 4 * 0.4f, 1e-4);  // straight up, slowed by gravity
    EXPECT_GT(p.position.y, 2);
    EXPECT_FALSE(f.fx->IsPlaying());
    EXPECT_TRUE(f.fx->IsAlive());
    f.rt.RunFrames(1, 0.1);  // 0.5 s: their lifetime is over
    EXPECT_TRUE(f.fx->Particles().empty());
    EXPECT_FALSE(f.fx->IsAlive());
}

TEST(ParticleEffect, EmissionStaysInsideTheBoxAndTheCone) {
    Fx f;
    f.fx->burst = 100;
    f.fx->emitterSize = {2, 1};
    f.fx->spread = 90;
    f.fx->startSpeed = 3;
    f.fx->startSpeedScale = 0.5f;
    f.fx->Play();
    // No frame has run since Play, so these are the positions and velocities at birth. The 2 x 1
    // box is centred on the node at (1, 2), which allows 1 to either side and 0.5 up or down; the
    // speed is 3 * 0.5 = 1.5.
    for (const Particle& p : f.fx->Particles()) {
        EXPECT_LE(std::fabs(p.position.x - 1), 1.f + 1e-5f);
        EXPECT_LE(std::fabs(p.position.y - 2), 0.5f + 1e-5f);
        EXPECT_NEAR(p.velocity.Length(), 1.5f, 1e-4);
        // Within 45 degrees of up.
        EXPECT_GE(p.velocity.y, std::fabs(p.velocity.x) - 1e-4f);
        EXPECT_FLOAT_EQ(p.size, f.fx->startSize);
    }
}

TEST(ParticleEffect, StopClearsOrLetsParticlesLiveOutAndHidingStopsAndClears) {
    Fx f;
    f.fx->burst = 10;
    f.fx->Play();
    // Stop(false) ends emission but leaves the ten particles alive, unlike the plain Stop below,
    // which removes them.
    f.fx->Stop(false);
    EXPECT_FALSE(f.fx->IsPlaying());
    EXPECT_EQ(f.fx->Particles().size(), 10u);
    f.fx->Play();
    f.fx->Stop();
    EXPECT_TRUE(f.fx->Particles().empty());
    EXPECT_EQ(f.fx->playCount, 2);
    EXPECT_EQ(f.fx->stopCount, 2);

    f.fx->Play();
    f.node->SetActive(false);
    EXPECT_FALSE(f.fx->IsPlaying());
    EXPECT_TRUE(f.fx->Particles().empty());
    // Hiding a playing effect counts as a stop, just like a call to Stop.
    EXPECT_EQ(f.fx->stopCount, 3);

    // Shown again: only an effect set to play when shown starts by itself.
    f.node->SetActive(true);
    EXPECT_FALSE(f.fx->IsPlaying());
    // The flag acts at the moment of being shown, so the node has to be hidden and shown again
    // before it has an effect.
    f.fx->playWhenShown = true;
    f.node->SetActive(false);
    f.node->SetActive(true);
    EXPECT_TRUE(f.fx->IsPlaying());
    EXPECT_EQ(f.fx->Particles().size(), 10u);
}

TEST(ParticleEffect, ScaleByScalesSpeedAndLiveSizes) {
    Fx f;
    f.fx->burst = 3;
    f.fx->startSize = 0.2f;
    f.fx->Play();
    f.fx->ScaleBy(2);
    EXPECT_FLOAT_EQ(f.fx->startSpeed, 4);
    // Particles already alive are resized from 0.2 to 0.4, while startSize keeps its value for
    // later ones.
    for (const Particle& p : f.fx->Particles()) EXPECT_FLOAT_EQ(p.size, 0.4f);
    f.fx->Play();  // new particles: scaled speed, unscaled start size
    for (const Particle& p : f.fx->Particles()) {
        // The size tells the generations apart: older particles that are still alive have 0.4, and
        // only new ones were born at the scaled speed.
        if (p.size == 0.2f) {
            EXPECT_NEAR(p.velocity.Length(), 4.f, 1e-4);
        }
    }
}

TEST(ParticleEffect, SameSeedSameParticlesAndGameplayDrawsUntouched) {
    // Builds a fresh runtime for each call, so that two runs share nothing but the seed.
    auto run = [](uint64_t seed) {
        Fx f(seed);
        f.fx->burst = 20;
        f.fx->rate = 30;
        f.fx->spread = 360;
        f.fx->emitterSize = {1, 1};
        f.fx->gravity = 1;
        f.fx->Play();
        f.rt.RunFor(0.5);
        std::vector<float> xs;
        // Folds position, speed and rotation into one number per particle, so a difference in one
        // of them normally shows in the comparison.
        for (const Particle& p : f.fx->Particles()) xs.push_back(p.position.x + 10 * p.velocity.y + p.rotation);
        uint32_t gameplay = f.rt.Random().gameplay.Next();
        return std::make_pair(xs, gameplay);
    };
    auto a = run(3), b = run(3), c = run(4);
    EXPECT_EQ(a, b);
    EXPECT_NE(a.first, c.first);
    // The first gameplay draw after the effect has run equals the first draw of a fresh generator,
    // so the particles took no numbers from that stream.
    EXPECT_EQ(a.second, Rng(3, 1).Next());
}

}  // namespace
}  // namespace vestara

namespace vestara {
namespace {

// An effect inside an overlay canvas draws with the canvas, after the picture before it (a
// sparkle over a popup); one in the world draws among the world's sprites, under every overlay.
TEST(ParticleEffect, AnEffectInACanvasDrawsWithItsCanvas) {
    Runtime rt;
    Node* world = rt.CreateNode("world");
    auto* worldFx = world->Add<ParticleEffect>();
    Node* screen = rt.CreateNode("screen");
    screen->Add<Canvas>();
    screen->Rect();
    Node* card = screen->CreateChild("card");
    auto* picture = card->Add<UIImage>();
    auto* sparkle = card->CreateChild("sparkle")->Add<ParticleEffect>();
    // The draw list is read after one tick.
    rt.Tick(1.0 / 60);
    std::vector<const Component*> order;
    for (const DrawItem& item : rt.CurrentDrawList().Items()) order.push_back(item.component);
    // A component that is not in the list gets the index one past the end, so it would compare as
    // drawn last.
    auto at = [&](const Component* c) { return std::find(order.begin(), order.end(), c) - order.begin(); };
    // Neither effect was played, yet both are expected in the list: an effect has its place in the
    // order even without particles.
    ASSERT_EQ(order.size(), 3u);
    EXPECT_LT(at(worldFx), at(picture)) << "the world first";
    EXPECT_LT(at(picture), at(sparkle)) << "the sparkle over the card it sits on";
}

}  // namespace
}  // namespace vestara

// A particle effect: sprite particles emitted from a box around its node, with start speed,
// lifetime, size over life and colour. Simulated on the cosmetic random stream so gameplay draws
// never shift; headless runs simulate too, and record plays and stops.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Sprite.h"
#include "engine/core/Math.h"

namespace vestara {

struct Particle {
    Vec3 position;  // world units
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 0.2f;  // world units at birth
    float rotation = 0;
};

class ParticleEffect : public Component {
public:
    ParticleEffect() : Component(DrawRole::Particles) {}
    SpritePtr sprite;  // null draws soft round dots
    float duration = 1;
    bool loop = false;
    float rate = 20;          // particles per second while playing
    int burst = 0;            // particles at play
    int maxParticles = 200;
    float startSpeed = 2;     // units per second
    float startSpeedScale = 1;
    float lifetime = 1;
    float startSize = 0.2f;
    float endSizeFactor = 0;  // size at death relative to birth
    Color startColor = Color::White();
    Color endColor = Color::White().WithAlpha(0);
    float gravity = 0;        // units per second squared, downwards
    Vec2 emitterSize{0, 0};   // box around the node, units
    float spread = 360;       // degrees of the emission cone, centred on up
    bool playWhenShown = false;

    void Play();
    // Stops emitting; with clear, live particles vanish at once.
    void Stop(bool clear = true);
    void Clear() { particles_.clear(); }
    bool IsPlaying() const { return playing_; }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    const std::vector<Particle>& Particles() const { return particles_; }
    std::vector<Particle>& MutableParticles() { return particles_; }
    // Multiplies the start speed and every live particle's size (keeps effects in proportion to
    // a scaled object).
    void ScaleBy(float factor);

    int playCount = 0;
    int stopCount = 0;

    void Shown() override;
    void Hidden() override;
    void Update() override;

private:
    void Emit(int count);

    std::vector<Particle> particles_;
    bool playing_ = false;
    float elapsed_ = 0;
    float emitCarry_ = 0;
};

}  // namespace vestara

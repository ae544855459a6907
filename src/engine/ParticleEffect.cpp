// Particle simulation: emission (burst at play, then a steady rate), motion under gravity and
// expiry. Colour and size over life are read by the renderer from each particle's age.
#include "engine/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/Runtime.h"

namespace vestara {

namespace {
constexpr float kTimeSlack = 1e-5f;
}  // namespace

void ParticleEffect::Play() {
    playing_ = true;
    elapsed_ = 0;
    emitCarry_ = 0;
    ++playCount;
    Emit(burst);
}

void ParticleEffect::Stop(bool clear) {
    playing_ = false;
    emitCarry_ = 0;
    ++stopCount;
    if (clear) particles_.clear();
}

void ParticleEffect::ScaleBy(float factor) {
    if (!std::isfinite(factor) || factor < 0) return;
    startSpeed *= factor;
    for (auto& p : particles_) p.size *= factor;
}

void ParticleEffect::Shown() {
    if (playWhenShown) Play();
}

void ParticleEffect::Hidden() {
    if (playing_) {
        Stop(true);
    } else {
        particles_.clear();
    }
}

void ParticleEffect::Update() {
    float dt = GetRuntime().GetClock().DeltaTime();
    if (!(dt > 0)) return;

    // Age and move the live particles; the dead leave.
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position = p.position + p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return !(p.age < p.lifetime); }),
                     particles_.end());

    if (!playing_) return;
    // Emit for the part of the frame inside the effect's duration; a loop starts a new cycle (with
    // its burst) each time the duration passes.
    float span = duration > 0 ? duration : 0;
    float remaining = dt;
    while (playing_ && remaining > 0) {
        // A frame that ends within a hair of the duration counts as reaching it exactly.
        float left = span - elapsed_;
        float step = remaining <= left + kTimeSlack ? remaining : std::max(left, 0.f);
        if (rate > 0 && step > 0) {
            emitCarry_ += rate * step;
            int n = int(std::floor(emitCarry_));
            emitCarry_ -= float(n);
            Emit(n);
        }
        elapsed_ += step;
        remaining -= step;
        if (elapsed_ >= span - kTimeSlack) {
            if (!loop || span <= 0) {
                playing_ = false;
                break;
            }
            elapsed_ = 0;
            Emit(burst);
        }
    }
}

void ParticleEffect::Emit(int count) {
    if (count <= 0 || maxParticles <= 0) return;
    count = std::min(count, maxParticles - int(particles_.size()));
    if (count <= 0) return;
    Rng& rng = GetRuntime().Random().cosmetic;
    const Node& node = GetNode();
    Vec3 origin = node.WorldPosition();
    float baseAngle = node.WorldRotation();
    float halfSpread = std::clamp(spread, 0.f, 360.f) / 2;
    float speed = startSpeed * startSpeedScale;
    for (int i = 0; i < count; ++i) {
        Particle p;
        float ox = rng.Range(-0.5f, 0.5f) * emitterSize.x;
        float oy = rng.Range(-0.5f, 0.5f) * emitterSize.y;
        p.position = origin + Vec3{ox, oy, 0};
        // Up turned by the angle, counter-clockwise.
        float a = (baseAngle + rng.Range(-halfSpread, halfSpread)) * 3.14159265f / 180.f;
        p.velocity = Vec3{-std::sin(a), std::cos(a), 0} * speed;
        p.rotation = rng.Range(0.f, 360.f);
        p.lifetime = lifetime;
        p.size = startSize;
        particles_.push_back(p);
    }
}

}  // namespace vestara

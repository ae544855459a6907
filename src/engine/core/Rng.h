// Seeded random numbers with our own algorithm (PCG32), so the same seed draws the same game on
// every standard library. Integer draws are in [a, b) and return a when b <= a; real draws are in
// [a, b]. One generator per purpose (gameplay, cosmetic, the judging show) keeps art changes from
// shifting gameplay; another one makes the identifiers that must differ between installs.
#pragma once

#include <cstdint>
#include <deque>

namespace vestara {

class Rng {
public:
    explicit Rng(uint64_t seed = 0x853c49e6748fea9bULL, uint64_t stream = 0xda3e39cb94b95bdbULL);

    uint32_t Next();
    int Range(int a, int b);          // [a, b); a when b <= a
    float Range(float a, float b);    // [a, b]
    double Value01();                 // [0, 1]
    void Seed(uint64_t seed, uint64_t stream = 0xda3e39cb94b95bdbULL);

    // Tests can queue exact results for the next integer or real draws.
    void QueueInt(int v) { scriptedInts_.push_back(v); }
    void QueueFloat(float v) { scriptedFloats_.push_back(v); }

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
    std::deque<int> scriptedInts_;
    std::deque<float> scriptedFloats_;
};

// 64 bits of the operating system's entropy; fallback (logged) on a system that has none.
uint64_t EntropySeed(uint64_t fallback);

// The game's random streams.
struct RandomStreams {
    Rng gameplay;
    Rng cosmetic;
    // The judging show's draws (countdown, partial scores, spark arcs): seeded, so a run replays,
    // and apart, so the show never shifts the gameplay draws.
    Rng judging;
    // Identifiers that must differ between installs (the analytics user id): drawn from the seed
    // when the seed was chosen (tests, a given seed), so such a run is reproducible, and from the
    // system's entropy otherwise, so two installs started in the same millisecond never share one.
    Rng identity;
    explicit RandomStreams(uint64_t seed, bool seedChosen = true)
        : gameplay(seed, 1), cosmetic(seed, 2), judging(seed, 4),
          identity(seedChosen ? Rng(seed, 3) : Rng(EntropySeed(seed), EntropySeed(3))) {}
};

}  // namespace vestara

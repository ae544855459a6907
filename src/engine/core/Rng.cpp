/*
 * Advances a 64-bit state by a multiply and an add, and mixes each 32-bit result from the state as
 * it was before the step. Integer and real draws build on that step, but queued results are handed
 * out first and leave the state alone. An integer draw may take several steps.
 */
#include "engine/core/Rng.h"

#include <exception>
#include <random>

#include "engine/core/Log.h"

namespace vestara {

uint64_t EntropySeed(uint64_t fallback) {
    try {
        std::random_device device;
        return (static_cast<uint64_t>(device()) << 32) | device();
    } catch (const std::exception& e) {
        Log::Error("random", "no entropy from the system (", e.what(), "); the seed is used instead");
        return fallback;
    }
}

Rng::Rng(uint64_t seed, uint64_t stream) { Seed(seed, stream); }

void Rng::Seed(uint64_t seed, uint64_t stream) {
    state_ = 0;
    // The increment must be odd for the generator to reach its full period, hence the forced low
    // bit.
    inc_ = (stream << 1u) | 1u;
    Next();
    state_ += seed;
    Next();
}

uint32_t Rng::Next() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    // Masking with 31 keeps the left shift at 0 when rot is 0; a shift by 32 would be undefined.
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

int Rng::Range(int a, int b) {
    if (!scriptedInts_.empty()) {
        int v = scriptedInts_.front();
        scriptedInts_.pop_front();
        return v;
    }
    if (b <= a) return a;
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
    // Unbiased bounded draw (rejection of the short tail).
    uint32_t threshold = (0u - span) % span;
    // For a span of 10 the threshold is 2^32 mod 10 = 6, so draws 0 to 5 are thrown away and the
    // 4294967290 left divide evenly among ten results.
    for (;;) {
        uint32_t r = Next();
        if (r >= threshold) return static_cast<int>(static_cast<int64_t>(a) + (r % span));
    }
}

double Rng::Value01() { return Next() / 4294967295.0; }

float Rng::Range(float a, float b) {
    if (!scriptedFloats_.empty()) {
        float v = scriptedFloats_.front();
        scriptedFloats_.pop_front();
        return v;
    }
    return static_cast<float>(a + (static_cast<double>(b) - a) * Value01());
}

}  // namespace vestara

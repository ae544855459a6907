/*
 * Maps tween progress to eased progress, clamped so that a tween starts at exactly 0 and ends at
 * exactly 1, and looks curves up by name.
 */
#include "engine/Ease.h"

#include <cmath>
#include <cstring>

namespace vestara {

namespace {
constexpr float kBack = 1.70158f;  // the usual overshoot amount
}

float Evaluate(Ease ease, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InQuad: return t * t;
        // Passes its target and comes back: the peak is about 1.1, near t = 0.58. InBack is the
        // mirror image, dipping to about -0.1 near t = 0.42.
        case Ease::OutBack: {
            float u = t - 1;
            return u * u * ((kBack + 1) * u + kBack) + 1;
        }
        case Ease::InBack: return t * t * ((kBack + 1) * t - kBack);
        case Ease::InOutExpo:
            return t < 0.5f ? 0.5f * std::pow(2.f, 20 * t - 10) : 1 - 0.5f * std::pow(2.f, -20 * t + 10);
    }
    return t;
}

float SmootherStep(float x) {
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    return x * x * x * (x * (6 * x - 15) + 10);
}

// Names match exactly, including case; on failure out keeps its old value.
bool ParseEase(const char* name, Ease& out) {
    static const struct {
        const char* name;
        Ease ease;
    } kNames[] = {{"Linear", Ease::Linear},   {"OutQuad", Ease::OutQuad}, {"InQuad", Ease::InQuad},
                  {"OutBack", Ease::OutBack}, {"InBack", Ease::InBack},   {"InOutExpo", Ease::InOutExpo}};
    for (auto& n : kNames) {
        if (std::strcmp(n.name, name) == 0) {
            out = n.ease;
            return true;
        }
    }
    return false;
}

}  // namespace vestara

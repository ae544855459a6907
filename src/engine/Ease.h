// Easing curves for tweens. OutQuad is the default where a screen names none.
#pragma once

namespace vestara {

enum class Ease { Linear, OutQuad, InQuad, OutBack, InBack, InOutExpo };

float Evaluate(Ease ease, float t);  // t in [0, 1]
// x^3 (x (6x - 15) + 10): zero slope and curvature at both ends.
float SmootherStep(float x);
bool ParseEase(const char* name, Ease& out);

}  // namespace vestara

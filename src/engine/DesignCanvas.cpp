/*
 * Fits the canvas to a screen, deriving height, then scale, then top bar.
 */
#include "engine/DesignCanvas.h"

#include <algorithm>
#include <cmath>

namespace vestara {

float DesignCanvas::HeightFor(float width, float height) {
    // The negated comparisons also reject NaN.
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) return kBaseHeight;
    return std::clamp(kWidth * height / width, kBaseHeight, kMaxHeight);
}

float DesignCanvas::ScaleFor(float width, float height) {
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) return 0;
    return std::min(width / kWidth, height / HeightFor(width, height));
}

float DesignCanvas::TopBarFor(float width, float height) {
    const float scale = ScaleFor(width, height);
    if (scale <= 0) return 0;
    // A 1000 x 3000 screen clamps to 1800, scales by 1.333 to 2400 pixels and leaves 300 above.
    return std::max(0.f, (height - HeightFor(width, height) * scale) / 2);
}

}  // namespace vestara

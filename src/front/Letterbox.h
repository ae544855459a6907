// Fitting the 750 x 1334 design canvas into a window: the largest centred rectangle of the
// canvas's aspect, bars on the other sides. Converts window pixels to design-canvas pixels for
// touches and back.
#pragma once

#include "engine/core/Math.h"

namespace vestara {

struct Letterbox {
    // The canvas's rectangle in framebuffer pixels (top-left origin, y down).
    int x = 0, y = 0, width = 0, height = 0;
    float scale = 0;  // framebuffer pixels per design-canvas pixel

    static Letterbox Fit(int framebufferWidth, int framebufferHeight);
    bool Empty() const { return width <= 0 || height <= 0; }
    // A framebuffer point in design-canvas pixels (may fall outside the canvas).
    Vec2 ToDesign(Vec2 framebufferPoint) const;
    Vec2 ToFramebuffer(Vec2 designPoint) const;
    bool Contains(Vec2 framebufferPoint) const;
};

}  // namespace vestara

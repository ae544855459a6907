// Fitting the design canvas into a window: the canvas is 750 wide and as tall as the window's
// shape makes it (DesignCanvas), so a portrait phone of any common shape is filled edge to edge;
// a wider window shows it between side bars, a very tall one between bars above and below.
// Converts window pixels to design-canvas pixels for touches and back.
#pragma once

#include "engine/DesignCanvas.h"
#include "engine/core/Math.h"

namespace vestara {

struct Letterbox {
    // The canvas's rectangle in framebuffer pixels (top-left origin, y down).
    int x = 0, y = 0, width = 0, height = 0;
    float scale = 0;  // framebuffer pixels per design-canvas pixel
    // The canvas in design pixels: 750 x canvasHeight.
    float canvasHeight = DesignCanvas::kBaseHeight;

    static Letterbox Fit(int framebufferWidth, int framebufferHeight);
    bool Empty() const { return width <= 0 || height <= 0; }
    // A framebuffer point in design-canvas pixels (may fall outside the canvas).
    Vec2 ToDesign(Vec2 framebufferPoint) const;
    Vec2 ToFramebuffer(Vec2 designPoint) const;
    bool Contains(Vec2 framebufferPoint) const;
    // A design point kept on the canvas.
    Vec2 ClampToCanvas(Vec2 designPoint) const;
};

}  // namespace vestara

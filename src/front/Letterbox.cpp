/*
 * Works out where the design canvas sits in a framebuffer and converts points both ways by that
 * rectangle. Fit comes first; the other methods read its result, and an empty framebuffer leaves
 * the rectangle empty.
 */
#include "front/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace vestara {

Letterbox Letterbox::Fit(int fbWidth, int fbHeight) {
    Letterbox box;
    if (fbWidth <= 0 || fbHeight <= 0) return box;
    box.canvasHeight = DesignCanvas::HeightFor(float(fbWidth), float(fbHeight));
    box.scale = DesignCanvas::ScaleFor(float(fbWidth), float(fbHeight));
    box.width = std::clamp(int(std::lround(DesignCanvas::kWidth * box.scale)), 1, fbWidth);
    box.height = std::clamp(int(std::lround(box.canvasHeight * box.scale)), 1, fbHeight);
    box.x = (fbWidth - box.width) / 2;
    box.y = (fbHeight - box.height) / 2;
    return box;
}

Vec2 Letterbox::ToDesign(Vec2 p) const {
    if (Empty()) return {};
    // Divides by the rounded pixel width, not by scale, so the rectangle's edges land on 0 and
    // 750: with x 10 and width 540, pixel 550 gives 750.
    return {(p.x - x) * DesignCanvas::kWidth / width, (p.y - y) * canvasHeight / height};
}

Vec2 Letterbox::ToFramebuffer(Vec2 d) const {
    return {x + d.x * width / DesignCanvas::kWidth, y + d.y * height / canvasHeight};
}

bool Letterbox::Contains(Vec2 p) const {
    return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
}

Vec2 Letterbox::ClampToCanvas(Vec2 d) const {
    return {std::clamp(d.x, 0.f, DesignCanvas::kWidth), std::clamp(d.y, 0.f, canvasHeight)};
}

}  // namespace vestara

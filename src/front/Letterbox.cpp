#include "front/Letterbox.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"

namespace vestara {

Letterbox Letterbox::Fit(int fbWidth, int fbHeight) {
    Letterbox box;
    if (fbWidth <= 0 || fbHeight <= 0) return box;
    box.scale = std::min(fbWidth / Camera::kDesignWidth, fbHeight / Camera::kDesignHeight);
    box.width = std::clamp(int(std::lround(Camera::kDesignWidth * box.scale)), 1, fbWidth);
    box.height = std::clamp(int(std::lround(Camera::kDesignHeight * box.scale)), 1, fbHeight);
    box.x = (fbWidth - box.width) / 2;
    box.y = (fbHeight - box.height) / 2;
    return box;
}

Vec2 Letterbox::ToDesign(Vec2 p) const {
    if (Empty()) return {};
    return {(p.x - x) * Camera::kDesignWidth / width, (p.y - y) * Camera::kDesignHeight / height};
}

Vec2 Letterbox::ToFramebuffer(Vec2 d) const {
    return {x + d.x * width / Camera::kDesignWidth, y + d.y * height / Camera::kDesignHeight};
}

bool Letterbox::Contains(Vec2 p) const {
    return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
}

}  // namespace vestara

#include "engine/SpriteRenderer.h"

#include "engine/Node.h"

namespace vestara {

vestara::Rect SpriteRenderer::WorldBounds() const {
    if (!sprite) return {};
    Vec3 p = GetNode().WorldPosition();
    Vec3 s = GetNode().WorldScale();
    Vec2 size = sprite->WorldSize();
    float w = size.x * std::abs(s.x), h = size.y * std::abs(s.y);
    Vec2 pivot = sprite->Pivot();
    // World y grows up; the rect's y is its bottom edge here.
    return {p.x - pivot.x * w, p.y - (1 - pivot.y) * h, w, h};
}

}  // namespace vestara

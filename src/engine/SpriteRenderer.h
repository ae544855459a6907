// A world sprite: drawn at its node's world transform, sorted by the node's layer and order, and
// optionally shown only inside the sprite masks whose range holds its order.
#pragma once

#include "engine/Graphic.h"
#include "engine/Sprite.h"

namespace vestara {

enum class MaskInteraction { None, VisibleInside, VisibleOutside };

class SpriteRenderer : public Graphic {
public:
    SpritePtr sprite;
    MaskInteraction maskInteraction = MaskInteraction::None;
    bool flipX = false;

    SpriteRenderer() : Graphic(DrawRole::Sprite) { raycastTarget = false; }
    // Replaces the sprite; an unnamed sprite that nobody else holds is freed with its pixels.
    void SetSprite(SpritePtr s) { sprite = std::move(s); }
    // World-space bounds (axis aligned, rotation ignored) of the drawn sprite.
    vestara::Rect WorldBounds() const;
};

}  // namespace vestara

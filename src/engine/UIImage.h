// A UI picture inside its node's rectangle: tint, fill amount (horizontal, left to right) and an
// alpha threshold below which touches pass through.
#pragma once

#include "engine/Graphic.h"
#include "engine/Sprite.h"

namespace vestara {

enum class ImageFill { None, Horizontal, Vertical, Radial };

class UIImage : public Graphic {
public:
    UIImage() : Graphic(DrawRole::Image) {}
    SpritePtr sprite;
    ImageFill fillMethod = ImageFill::None;
    float fillAmount = 1;
    bool preserveAspect = false;
    float alphaHitThreshold = 0;  // 0 = the whole rectangle takes touches

    void SetSprite(SpritePtr s) { sprite = std::move(s); }
    // Sizes the node's rectangle to the sprite's pixel size.
    void SetNativeSize();
    // Whether a touch at a design-canvas point lands on this image (alpha hit test applied).
    bool HitAt(Vec2 designPoint) const;
};

}  // namespace vestara

// Replacing the picture of a slot, a mask or a thumbnail. Pictures are shared: a slot holds its
// picture, and so may a mask that was given the slot's shape. A picture made at run time
// (unnamed) is owned by whoever shows it, so replacing it releases this holder's share and frees
// the picture and its pixels with the last holder; named pictures (shipped assets, the model's
// defaults) are also held by the sprite library or the model and are never freed this way.
#pragma once

#include "engine/Sprite.h"

namespace vestara {

class SpriteMask;
class SpriteRenderer;
class UIImage;

class SlotPictures {
public:
    static void ReplaceSprite(SpriteRenderer& renderer, SpritePtr sprite);
    static void ReplaceSprite(SpriteMask& mask, SpritePtr sprite);
    static void ReplaceSprite(UIImage& image, SpritePtr sprite);
};

}  // namespace vestara

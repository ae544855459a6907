#include "game/rig/SlotPictures.h"

#include <utility>

#include "engine/SpriteMask.h"
#include "engine/SpriteRenderer.h"
#include "engine/UIImage.h"

namespace vestara {

void SlotPictures::ReplaceSprite(SpriteRenderer& renderer, SpritePtr sprite) {
    // Swapping first and dropping the old share last keeps a picture alive while it is replaced
    // by itself.
    SpritePtr previous = std::exchange(renderer.sprite, std::move(sprite));
}

void SlotPictures::ReplaceSprite(SpriteMask& mask, SpritePtr sprite) {
    // A mask's picture is always its own silhouette or a shared slot shape: its share goes.
    SpritePtr previous = std::exchange(mask.sprite, std::move(sprite));
}

void SlotPictures::ReplaceSprite(UIImage& image, SpritePtr sprite) {
    SpritePtr previous = std::exchange(image.sprite, std::move(sprite));
}

}  // namespace vestara

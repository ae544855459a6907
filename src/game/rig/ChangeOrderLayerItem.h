// The drawing order of one model slot: the slot's picture, its own mask (optional) and its
// highlight (the slot's second child) move together between orders and sorting layers.
#pragma once

#include <string_view>

#include "engine/Component.h"

namespace vestara {

class SpriteMask;
class SpriteRenderer;

class ChangeOrderLayerItem : public Component {
public:
    SpriteRenderer* itemRenderer = nullptr;
    SpriteMask* itemMask = nullptr;       // null when the slot has no mask of its own
    SpriteRenderer* scanRenderer = nullptr;  // the highlight

    // Binds the fields from the node: its renderer and mask, and the highlight at child 1.
    void Created() override;

    // The slot at order on layerName; its own mask covers (order + 1, order + 2] and the
    // highlight draws at order + 2, both on that layer too.
    void SetOrderLayer(int order, std::string_view layerName);
    // Slot, mask and highlight move to layerName and keep their orders.
    void ChangeOrderLayer(std::string_view layerName);
};

}  // namespace vestara

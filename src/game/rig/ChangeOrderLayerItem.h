// The drawing order of one model slot: the slot's picture, its own mask (optional) and its
// highlight (the slot's second child) move together between orders; the slot moves between
// sorting layers with everything under it.
#pragma once

#include <string_view>

#include "engine/Component.h"

namespace vestara {

class Node;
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
    // The slot and everything drawn under it (its mask, back layer, highlight, extra layer and
    // any sub-slots) move to layerName and keep their orders.
    void ChangeOrderLayer(std::string_view layerName);

    // A node and every node under it onto a sorting layer (by index).
    static void SetLayerInChildren(Node& node, int layer);
};

}  // namespace vestara

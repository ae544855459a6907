#include "game/rig/ChangeOrderLayerItem.h"

#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/SpriteMask.h"
#include "engine/SpriteRenderer.h"

namespace vestara {

void ChangeOrderLayerItem::Created() {
    Node& node = GetNode();
    itemRenderer = node.Get<SpriteRenderer>();
    itemMask = node.Get<SpriteMask>();
    if (Node* highlight = node.Child(1)) scanRenderer = highlight->Get<SpriteRenderer>();
}

void ChangeOrderLayerItem::SetOrderLayer(int order, std::string_view layerName) {
    int layer = GetRuntime().Layers().IndexOf(layerName);
    Node& node = GetNode();
    node.sortingOrder = order;
    node.sortingLayer = layer;
    if (itemMask) {
        // The mask sits on the slot itself, so it shares the slot's layer.
        itemMask->frontOrder = order + 2;
        itemMask->backOrder = order + 1;
    }
    if (scanRenderer) {
        scanRenderer->GetNode().sortingOrder = order + 2;
        scanRenderer->GetNode().sortingLayer = layer;
    }
}

void ChangeOrderLayerItem::ChangeOrderLayer(std::string_view layerName) {
    // A layer of the slot left behind would draw in front of (or behind) the whole model, and a
    // mask only cuts renderers on its own layer.
    SetLayerInChildren(GetNode(), GetRuntime().Layers().IndexOf(layerName));
}

void ChangeOrderLayerItem::SetLayerInChildren(Node& node, int layer) {
    node.sortingLayer = layer;
    for (size_t i = 0, n = node.ChildCount(); i < n; ++i) SetLayerInChildren(*node.Child(i), layer);
}

}  // namespace vestara

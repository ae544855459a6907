/*
 * Ties a cloned slot to its sub-category's data and places its front and back pictures in the
 * drawing order.
 */
#include "game/rig/SubTypeItem.h"

#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/SpriteRenderer.h"
#include "game/rig/ChangeOrderLayerItem.h"
#include "game/rig/ModelRig.h"

namespace vestara {

void SubTypeItem::Created() {
    spriteRenderer = GetNode().Get<SpriteRenderer>();
    changeOrderLayer = GetNode().Get<ChangeOrderLayerItem>();
}

void SubTypeItem::Init(const Types& types, std::string_view layerName) {
    data = types;
    if (changeOrderLayer) changeOrderLayer->SetOrderLayer(data.order_layer, layerName);
    if (SpriteRenderer* back = ModelRig::BackLayer(spriteRenderer)) {
        // The negated order mirrors the back layer around 0: with order_layer 5 the front sits at
        // 5 and the back at -5.
        back->GetNode().sortingOrder = -data.order_layer;
        back->GetNode().sortingLayer = GetRuntime().Layers().IndexOf(layerName);
    }
}

}  // namespace vestara

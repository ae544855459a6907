// One accessory sub-slot of a model: the slot of one accessory sub-category inside the
// accessory slot, with its back layer, own mask and highlight like any slot.
#pragma once

#include <string_view>

#include "engine/Component.h"
#include "game/content/TaskRecords.h"

namespace vestara {

class ChangeOrderLayerItem;
class SpriteRenderer;

class SubTypeItem : public Component {
public:
    Types data;  // the sub-category
    SpriteRenderer* spriteRenderer = nullptr;
    ChangeOrderLayerItem* changeOrderLayer = nullptr;

    void Created() override;
    // The sub-slot at data.order_layer (with its mask and highlight) and its back layer at
    // -data.order_layer, both on layerName.
    void Init(const Types& types, std::string_view layerName);
};

}  // namespace vestara

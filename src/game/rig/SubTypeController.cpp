#include "game/rig/SubTypeController.h"

#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/SpriteRenderer.h"
#include "engine/Tween.h"
#include "engine/core/Log.h"
#include "game/content/LoadDataController.h"
#include "game/rig/ChangeOrderLayerItem.h"
#include "game/rig/ModelRig.h"
#include "game/rig/SubTypeItem.h"

namespace vestara {

void SubTypeController::Init(int32_t id, int modelType) {
    for (SubTypeItem* item : subTypeItems) GetRuntime().DestroyImmediate(&item->GetNode());
    subTypeItems.clear();
    LoadDataController* loader = LoadDataController::instance;
    ModelRig* rig = GetNode().GetInParent<ModelRig>();
    if (!loader || !rig) {
        Log::Warn("rig", "accessory sub-slots need the content loader and a model rig");
        return;
    }
    const char* layer = modelType == 0 ? kPlayerLayer : kCompetitorLayer;
    for (const ItemType& category : loader->itemData.types) {
        auto it = loader->typeData.find(category.type);
        if (it == loader->typeData.end() || it->second.parent_id != id) continue;
        SpriteRenderer* slot = rig->MakeSlot(GetNode(), "sub" + std::to_string(category.type));
        if (!slot) continue;
        auto* item = slot->GetNode().Add<SubTypeItem>();
        item->Init(it->second, layer);
        subTypeItems.push_back(item);
    }
}

void SubTypeController::ChangeOrderLayer(std::string_view layerName) {
    int layer = GetRuntime().Layers().IndexOf(layerName);
    for (SubTypeItem* item : subTypeItems) {
        if (item->changeOrderLayer) item->changeOrderLayer->ChangeOrderLayer(layerName);
        if (SpriteRenderer* back = ModelRig::BackLayer(item->spriteRenderer)) back->GetNode().sortingLayer = layer;
    }
}

void SubTypeController::ShowSubTypeItem() {
    for (SubTypeItem* item : subTypeItems)
        if (item->spriteRenderer) FadeGraphic(&item->GetNode(), 1.f, 0.8f);
}

SubTypeItem* SubTypeController::Find(int32_t typeId) const {
    for (SubTypeItem* item : subTypeItems)
        if (item->data.id == typeId) return item;
    return nullptr;
}

}  // namespace vestara

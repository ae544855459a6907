/*
 * Fills the accessory slot with sub-slots cloned through the enclosing ModelRig, and fades them as
 * a group. Init has to come before the other calls have anything to act on, since they all walk
 * the list it rebuilds.
 */
#include "game/rig/SubTypeController.h"

#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/SpriteRenderer.h"
#include "engine/Tween.h"
#include "engine/Tweens.h"
#include "engine/core/Log.h"
#include "game/content/LoadDataController.h"
#include "game/rig/ModelRig.h"
#include "game/rig/SubTypeItem.h"

namespace vestara {

void SubTypeController::Init(int32_t id, int modelType) {
    // Old sub-slots go before the checks, so a failed Init leaves an empty list rather than
    // outdated pointers.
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
        // Categories without type data, or under another parent, are skipped. With id 8 and
        // categories 21 (parent 8), 22 (parent 3) and 23 (parent 8), only sub21 and sub23 are
        // made.
        if (it == loader->typeData.end() || it->second.parent_id != id) continue;
        SpriteRenderer* slot = rig->MakeSlot(GetNode(), "sub" + std::to_string(category.type));
        if (!slot) continue;
        auto* item = slot->GetNode().Add<SubTypeItem>();
        item->Init(it->second, layer);
        subTypeItems.push_back(item);
    }
}

void SubTypeController::HideSubTypeItem() {
    // The whole sub-slot: a hat's back layer must not show without its front.
    for (SubTypeItem* item : subTypeItems) {
        // A fade still running would raise the alpha again after it is set to 0.
        GetRuntime().GetTweens().Kill(&item->GetNode());
        item->GetNode().groupAlpha = 0;
    }
}

void SubTypeController::ShowSubTypeItem() {
    for (SubTypeItem* item : subTypeItems) FadeGroup(&item->GetNode(), 1.f, kShowSeconds);
}

SubTypeItem* SubTypeController::Find(int32_t typeId) const {
    for (SubTypeItem* item : subTypeItems)
        if (item->data.id == typeId) return item;
    return nullptr;
}

}  // namespace vestara

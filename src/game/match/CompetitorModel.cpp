#include "game/match/CompetitorModel.h"

#include "engine/Node.h"
#include "engine/SpriteRenderer.h"
#include "game/content/LoadDataController.h"
#include "game/match/TypeIndex.h"
#include "game/rig/ModelRig.h"
#include "game/rig/SubTypeController.h"

namespace vestara {

void CompetitorModel::Created() { ClaimInstance(this); }

void CompetitorModel::Bind(ModelRig& competitorRig) {
    rig = &competitorRig;
    modelSprite = competitorRig.modelSprite;
    modelItem = competitorRig.slots;
    hatMask = competitorRig.hatMask;
    shoesMask = competitorRig.shoesMask;
}

void CompetitorModel::Start() {
    // Nothing is chosen for any category yet.
    if (LoadDataController* loader = LoadDataController::instance)
        for (const Types& t : loader->taskData.types) items[t.id] = -1;
}

void CompetitorModel::ShowSubTypeItem() {
    SpriteRenderer* accessory = rig ? rig->Slot(TypeIndex::Accessory) : nullptr;
    if (!accessory) return;
    if (auto* sub = accessory->GetNode().Get<SubTypeController>()) sub->ShowSubTypeItem();
}

}  // namespace vestara

namespace vestara {

void CompetitorModel::RandomItem() {}
void CompetitorModel::LoadRendererItem() {}
void CompetitorModel::LoadOneItem(int32_t, const Item&, SpriteRenderer*) {}
void CompetitorModel::SetShoesMask() {}
void CompetitorModel::ChangeBGOrder() {}

}  // namespace vestara

#include "game/match/ItemController.h"

#include "engine/Node.h"
#include "engine/ParticleEffect.h"
#include "engine/Runtime.h"
#include "engine/SpriteMask.h"
#include "engine/SpriteRenderer.h"
#include "engine/core/Log.h"
#include "game/content/LoadDataController.h"
#include "game/match/CompetitorModel.h"
#include "game/match/TypeIndex.h"
#include "game/rig/ChangeOrderLayerItem.h"
#include "game/rig/ModelController.h"
#include "game/rig/ModelRig.h"
#include "game/rig/SlotPictures.h"
#include "game/rig/SubTypeController.h"

namespace vestara {

namespace {

constexpr const char* kTag = "items";

const std::vector<Types>& CategoryList() {
    static const std::vector<Types> kNone;
    return LoadDataController::instance ? LoadDataController::instance->taskData.types : kNone;
}

SpriteRenderer* At(const std::vector<SpriteRenderer*>& slots, int index) {
    return index >= 0 && static_cast<size_t>(index) < slots.size() ? slots[index] : nullptr;
}

void SetLayer(SpriteRenderer* renderer, int layer) {
    if (renderer) renderer->GetNode().sortingLayer = layer;
}

void SetBackOrder(SpriteRenderer* slot, int order, int layer) {
    if (SpriteRenderer* back = ModelRig::BackLayer(slot)) {
        back->GetNode().sortingOrder = order;
        back->GetNode().sortingLayer = layer;
    }
}

}  // namespace

void ItemController::Created() { ClaimInstance(this); }

void ItemController::Bind(ModelRig& playerRig) {
    rig = &playerRig;
    typeSprite = playerRig.slots;
    modelSprite = playerRig.modelSprite;
    hatMask = playerRig.hatMask;
    shoesMask = playerRig.shoesMask;
    spriteRenderer = At(typeSprite, typeIndex);
}

void ItemController::Start() {
    const std::vector<Types>& types = CategoryList();
    for (const Types& t : types) idItemSelected[t.id] = 0;
    if (!types.empty()) typeID = types[std::min<size_t>(typeIndex, types.size() - 1)].id;
    SetOrderLayerItem();
    idItemSelected[kSkinType] = kDefaultSkinItem;  // the default skin counts as worn
}

bool ItemController::IsMakeUp(int index) const {
    const std::vector<Types>& types = CategoryList();
    return index >= 0 && static_cast<size_t>(index) < types.size() && types[index].IsMakeUp();
}

Vec3 ItemController::RenderPosition(float x, float y) const { return ModelController::RenderPosition(typeIndex, x, y); }

void ItemController::SetOrderLayerItem() {
    const std::vector<Types>& types = CategoryList();
    if (types.size() <= static_cast<size_t>(TypeIndex::Hair)) {
        Log::Warn(kTag, "the category list has ", types.size(), " entries; the rig needs at least ", TypeIndex::Hair + 1);
        return;
    }
    CompetitorModel* competitor = CompetitorModel::instance;
    const std::vector<SpriteRenderer*> none;
    const std::vector<SpriteRenderer*>& other = competitor ? competitor->modelItem : none;
    SortingLayers& layers = GetRuntime().Layers();
    int playerLayer = layers.IndexOf(kPlayerLayer), competitorLayer = layers.IndexOf(kCompetitorLayer);
    SpriteMask* otherShoes = competitor ? competitor->shoesMask : nullptr;

    for (size_t i = 0; i < types.size(); ++i) {
        int index = static_cast<int>(i);
        int o = types[i].order_layer;
        SpriteRenderer* mine = At(typeSprite, index);
        SpriteRenderer* theirs = At(other, index);
        if (auto* order = ModelRig::Order(mine)) order->SetOrderLayer(o, kPlayerLayer);
        if (auto* order = ModelRig::Order(theirs)) order->SetOrderLayer(o, kCompetitorLayer);
        if (index == TypeIndex::Shoes) {
            for (SpriteMask* mask : {shoesMask, otherShoes}) {
                if (!mask) continue;
                mask->frontOrder = types[TypeIndex::DressSet].order_layer + 1;
                mask->backOrder = types[TypeIndex::Bottom].order_layer - 1;
            }
            // The extra top layer (straps over the shoe) draws with the shoe, just after it.
            for (auto [slot, layer] : {std::pair{mine, playerLayer}, std::pair{theirs, competitorLayer}}) {
                if (SpriteRenderer* top = ModelRig::TopLayer(slot)) {
                    top->GetNode().sortingOrder = o;
                    top->GetNode().sortingLayer = layer;
                }
            }
        }
        if (index == TypeIndex::Accessory) {
            if (mine)
                if (auto* sub = mine->GetNode().Get<SubTypeController>()) sub->Init(types[i].id, 0);
            if (theirs)
                if (auto* sub = theirs->GetNode().Get<SubTypeController>()) sub->Init(types[i].id, 1);
        } else if (index == TypeIndex::Skin || types[i].IsMakeUp()) {
            if (mine) {
                mine->GetNode().sortingOrder = o;
                mine->GetNode().sortingLayer = playerLayer;
            }
        } else {
            SetBackOrder(mine, -o, playerLayer);
            SetBackOrder(theirs, -o, competitorLayer);
        }
    }
    int hair = types[TypeIndex::Hair].order_layer;
    for (ModelRig* model : {rig, competitor ? competitor->rig : nullptr}) {
        if (!model) continue;
        if (model->hatMask) {
            model->hatMask->frontOrder = hair + 1;
            model->hatMask->backOrder = hair - 1;
        }
        if (model->hatInnerMask) {
            model->hatInnerMask->frontOrder = 1 - hair;
            model->hatInnerMask->backOrder = -hair - 1;
        }
    }
    // A model starts in its dress slot.
    for (int index : {TypeIndex::Top, TypeIndex::Bottom}) {
        if (SpriteRenderer* s = At(typeSprite, index)) s->GetNode().SetActive(false);
        if (SpriteRenderer* s = At(other, index)) s->GetNode().SetActive(false);
    }
}

void ItemController::SetOrderLayerResultScene(std::string_view layerName) {
    const std::vector<Types>& types = CategoryList();
    int layer = GetRuntime().Layers().IndexOf(layerName);
    for (size_t i = 0; i < types.size() && i < typeSprite.size(); ++i) {
        int index = static_cast<int>(i);
        SpriteRenderer* slot = typeSprite[i];
        ChangeOrderLayerItem* order = ModelRig::Order(slot);
        if (!slot || !order) continue;
        if (index == TypeIndex::Shoes) {
            order->ChangeOrderLayer(layerName);
            SetLayer(ModelRig::TopLayer(slot), layer);
            if (shoesMask) shoesMask->GetNode().sortingLayer = layer;
        } else if (index == TypeIndex::Hair) {
            order->ChangeOrderLayer(layerName);
            SetLayer(ModelRig::BackLayer(slot), layer);
        } else if (index == TypeIndex::Accessory) {
            if (auto* sub = slot->GetNode().Get<SubTypeController>()) sub->ChangeOrderLayer(layerName);
        } else if (types[i].IsMakeUp()) {
            order->ChangeOrderLayer(layerName);
        } else if (index <= 16) {
            order->ChangeOrderLayer(layerName);
            SetLayer(ModelRig::BackLayer(slot), layer);
        }
        // Slots above 16 that are neither make-up nor accessories stay where they are.
    }
    if (rig) {
        if (rig->hatMask) rig->hatMask->GetNode().sortingLayer = layer;
        if (rig->hatInnerMask) rig->hatInnerMask->GetNode().sortingLayer = layer;
    }
}

void ItemController::SetShoesMask() {
    const std::vector<Types>& types = CategoryList();
    if (!shoesMask || types.size() <= static_cast<size_t>(TypeIndex::Bottom)) return;
    SpriteRenderer* dress = At(typeSprite, TypeIndex::DressSet);
    SpriteRenderer* bottom = At(typeSprite, TypeIndex::Bottom);
    int front;
    if (dress && dress->GetNode().ActiveSelf()) {
        front = types[TypeIndex::DressSet].order_layer;
    } else if (bottom && bottom->GetNode().ActiveSelf()) {
        front = types[TypeIndex::Bottom].order_layer;
    } else {
        return;
    }
    shoesMask->frontOrder = front;
    shoesMask->backOrder = front - 1;
}

void ItemController::ReturnToDefault(int index) {
    SpriteRenderer* slot = At(typeSprite, index);
    ModelController* models = ModelController::instance;
    if (!slot || !models) return;
    auto it = models->currentModel.find(index);
    if (it == models->currentModel.end()) return;
    ReplaceSprite(*slot, it->second.sprite);
    slot->GetNode().localPosition = it->second.position;
}

void ItemController::HideShowDressSet() {
    const std::vector<Types>& types = CategoryList();
    if (types.size() <= static_cast<size_t>(TypeIndex::Bottom)) return;
    auto show = [&](int index, bool shown) {
        if (SpriteRenderer* s = At(typeSprite, index)) s->GetNode().SetActive(shown);
    };
    if (typeIndex == TypeIndex::Top || typeIndex == TypeIndex::Bottom) {
        ReturnToDefault(TypeIndex::DressSet);
        idItemSelected[types[TypeIndex::DressSet].id] = 0;
        show(TypeIndex::DressSet, false);
        show(TypeIndex::Top, true);
        show(TypeIndex::Bottom, true);
    } else if (typeIndex == TypeIndex::DressSet) {
        show(TypeIndex::DressSet, true);
        show(TypeIndex::Top, false);
        show(TypeIndex::Bottom, false);
        idItemSelected[types[TypeIndex::Top].id] = 0;
        idItemSelected[types[TypeIndex::Bottom].id] = 0;
        ReturnToDefault(TypeIndex::Top);
        ReturnToDefault(TypeIndex::Bottom);
    }
}

void ItemController::ChangePosition(SpriteRenderer& renderer, float x, float y, float z) {
    renderer.GetNode().localPosition = Vec3{x, y, z};
    if (IsMakeUp(typeIndex) || !rig || !rig->sparkle) return;
    ParticleEffect& sparkle = *rig->sparkle;
    // The sparkle restarts from clear at the slot, over the slot picture's bounds.
    sparkle.GetNode().SetWorldPosition(renderer.GetNode().WorldPosition());
    Rect bounds = renderer.WorldBounds();
    sparkle.emitterSize = Vec2{bounds.w, bounds.h};
    sparkle.Stop(true);
    sparkle.Play();
}

void ItemController::ReplaceSprite(SpriteRenderer& renderer, SpritePtr sprite) {
    SlotPictures::ReplaceSprite(renderer, std::move(sprite));
}
void ItemController::ReplaceSprite(SpriteMask& mask, SpritePtr sprite) { SlotPictures::ReplaceSprite(mask, std::move(sprite)); }
void ItemController::ReplaceSprite(UIImage& image, SpritePtr sprite) { SlotPictures::ReplaceSprite(image, std::move(sprite)); }

}  // namespace vestara

// ---- Outfit operations.
namespace vestara {

void ItemController::PrepareItemData() {}
void ItemController::ChangeType(int) {}
void ItemController::SelectOnClick(int, Node*) {}
void ItemController::RemoveItem(bool, int32_t, bool) {}
void ItemController::RemoveSubItem(SubTypeItem&) {}
void ItemController::RemoveAllSubItem() {}
void ItemController::RemoveUnpairSubTypeItem() {}
int32_t ItemController::GetAccessoryChildType(int32_t) const { return -1; }
bool ItemController::CheckRequireItem() const { return false; }
bool ItemController::CheckHaveMakeup() const { return false; }
void ItemController::SetPrice(bool) {}
void ItemController::SetPriceItem(int, int32_t) {}
std::vector<Item>& ItemController::CurrentList() {
    static std::vector<Item> none;
    return none;
}
const Item* ItemController::FindItem(int32_t) const { return nullptr; }
bool ItemController::IsAccessorySub(int index) { return (index >= 18 && index <= 27) || index == 30 || index == 31; }
bool ItemController::IsAccessory(int index) { return IsAccessorySub(index) || index == 32; }

}  // namespace vestara

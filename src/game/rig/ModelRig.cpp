/*
 * Turns the bound prefab into a model by cloning one slot per category, then hands out each slot's
 * renderer, layers and order component by index or slot pointer. Build has to run first, because
 * it stores the prefabs and the template that MakeSlot clones from. The layer name is shared
 * state: later clones take their sorting layer from it, and ChangeLayer updates it together with
 * the existing nodes.
 */
#include "game/rig/ModelRig.h"

#include "engine/DrawCache.h"
#include "engine/Node.h"
#include "engine/ParticleEffect.h"
#include "engine/PrefabBinder.h"
#include "engine/Prefabs.h"
#include "engine/Runtime.h"
#include "engine/SpriteMask.h"
#include "engine/SpriteRenderer.h"
#include "engine/core/Log.h"
#include "game/match/TypeIndex.h"
#include "game/rig/ChangeOrderLayerItem.h"
#include "game/rig/SubTypeController.h"

namespace vestara {

namespace {
constexpr const char* kTag = "rig";
}  // namespace

// The four fixed categories are matched first and need no entry in types; the bounds check guards
// only the make-up lookup, so a negative or too large index gives false.
bool ModelRig::QuarterScale(const std::vector<Types>& types, int index) {
    if (index == TypeIndex::Earrings || index == TypeIndex::Necklace || index == TypeIndex::Hair ||
        index == TypeIndex::Facemask)
        return true;
    return index >= 0 && static_cast<size_t>(index) < types.size() && types[index].IsMakeUp();
}

bool ModelRig::Build(const std::vector<Types>& types, Prefabs& prefabs, std::string layer) {
    prefabs_ = &prefabs;
    layerName = std::move(layer);
    PrefabBinder bind(GetNode(), "ModelRig " + GetNode().Name());
    modelSprite = bind.Get<SpriteRenderer>("modelSprite");
    slotsRoot_ = bind.Node("slots");
    slotTemplate_ = bind.Node("slotTemplate");
    shoesMask = bind.Get<SpriteMask>("shoesMask");
    hatMask = bind.Get<SpriteMask>("hatMask");
    hatInnerMask = bind.Get<SpriteMask>("hatMask/innerMask");
    sparkle = bind.Get<ParticleEffect>("sparkle");
    if (slotTemplate_) bind.Get<SpriteRenderer>("slotTemplate");
    // Must come before the lines below, which dereference the bound pointers without checking
    // them.
    if (!bind.Ok()) return false;

    int layerIndex = GetRuntime().Layers().IndexOf(layerName);
    for (Node* n : {&modelSprite->GetNode(), &shoesMask->GetNode(), &hatMask->GetNode(), &hatInnerMask->GetNode()})
        n->sortingLayer = layerIndex;
    sparkle->GetNode().sortingLayer = layerIndex;
    // A dressed model is some thirty layered pictures and masks that change only when an item does.
    if (!GetNode().Get<DrawCache>()) GetNode().Add<DrawCache>();

    slots.clear();
    for (size_t i = 0; i < types.size(); ++i) {
        int index = static_cast<int>(i);
        // Each pass either adds one slot or ends the build, so the position in slots stays equal
        // to the category index that Slot looks up.
        SpriteRenderer* slot = MakeSlot(*slotsRoot_, "slot" + std::to_string(index), index == TypeIndex::Shoes);
        if (!slot) return false;
        Node& node = slot->GetNode();
        // With kSlotsWithMask at 7, slots 0 to 6 keep their mask. From slot 7 on it is disabled,
        // and the order component lets go of it too.
        if (index >= kSlotsWithMask) {
            // Only the first slots keep a mask of their own.
            if (auto* mask = node.Get<SpriteMask>()) mask->SetEnabled(false);
            Order(slot)->itemMask = nullptr;
        }
        if (QuarterScale(types, index)) node.localScale = {0.25f, 0.25f, 1.f};
        // The controller starts without sub-slots; they appear when its Init runs, which finds
        // this rig through the node's parents.
        if (index == TypeIndex::Accessory) node.Add<SubTypeController>();
        slots.push_back(slot);
    }
    return true;
}

// Returns null until Build has bound the template. The order component is added here, so Order
// finds one on each slot made this way.
SpriteRenderer* ModelRig::MakeSlot(Node& parent, const std::string& name, bool withTopLayer) {
    if (!prefabs_ || !slotTemplate_) return nullptr;
    Node* node = prefabs_->Clone(*slotTemplate_, &parent);
    node->SetName(name);
    if (!withTopLayer) {
        // Removed at once rather than hidden, so the layer pass below no longer meets it and
        // TopLayer gives null for an ordinary slot.
        if (Node* top = node->Child(2)) GetRuntime().DestroyImmediate(top);
    }
    ChangeOrderLayerItem::SetLayerInChildren(*node, GetRuntime().Layers().IndexOf(layerName));
    node->Add<ChangeOrderLayerItem>();
    node->SetActive(true);
    return node->Get<SpriteRenderer>();
}

void ModelRig::ChangeLayer(std::string_view layer) {
    layerName = std::string(layer);
    // Everything under the model's node, so nothing of it is left drawing over (or under) the
    // rest, and the masks stay on the layer of the renderers they cut.
    ChangeOrderLayerItem::SetLayerInChildren(GetNode(), GetRuntime().Layers().IndexOf(layerName));
}

// An index outside the list gives null, which BackLayer, TopLayer, Order and SetMasked accept, so
// calls can be chained without a check in between.
SpriteRenderer* ModelRig::Slot(int index) const {
    return index >= 0 && static_cast<size_t>(index) < slots.size() ? slots[index] : nullptr;
}

SpriteRenderer* ModelRig::BackLayer(const SpriteRenderer* slot) {
    Node* back = slot ? slot->GetNode().Child(0) : nullptr;
    return back ? back->Get<SpriteRenderer>() : nullptr;
}

SpriteRenderer* ModelRig::TopLayer(const SpriteRenderer* slot) {
    Node* top = slot ? slot->GetNode().Child(2) : nullptr;
    return top ? top->Get<SpriteRenderer>() : nullptr;
}

ChangeOrderLayerItem* ModelRig::Order(const SpriteRenderer* slot) {
    return slot ? slot->GetNode().Get<ChangeOrderLayerItem>() : nullptr;
}

void ModelRig::SetMasked(SpriteRenderer* renderer, bool insideMask) {
    if (renderer) renderer->maskInteraction = insideMask ? MaskInteraction::VisibleInside : MaskInteraction::None;
}

}  // namespace vestara

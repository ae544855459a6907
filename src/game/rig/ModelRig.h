// One model on the match screen: the body picture and one picture slot per item category, built
// from the slot template of the model prefab so that the slot count always follows the task
// file's category list, plus the shoe mask, the hat mask with its inner mask and the dressing
// sparkle. Slot i draws category i; the accessory slot holds the accessory sub-slots.
//
// A slot node: its renderer (the item picture) and its own mask, child 0 the back layer, child 1
// the highlight; the shoe slot keeps child 2, the extra top layer. Slots of categories whose
// positions are given at four times the design size (make-up, earrings, necklace, hair, face
// mask) are scaled by 0.25, so their pictures are authored at 4x.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/core/Math.h"
#include "game/content/TaskRecords.h"

namespace vestara {

class ChangeOrderLayerItem;
class Node;
class ParticleEffect;
class Prefabs;
class SpriteMask;
class SpriteRenderer;

class ModelRig : public Component {
public:
    // Slots with their own mask: dress set to necklace (their masks take the worn shapes at submit).
    static constexpr int kSlotsWithMask = 7;

    std::string layerName;                 // "DressUp" or "Bot Competitor"
    SpriteRenderer* modelSprite = nullptr;  // the body
    std::vector<SpriteRenderer*> slots;     // by category index
    SpriteMask* shoesMask = nullptr;
    SpriteMask* hatMask = nullptr;
    SpriteMask* hatInnerMask = nullptr;    // the hat mask's first child
    ParticleEffect* sparkle = nullptr;

    // Binds the prefab's nodes and builds one slot per category, all on layerName. False (logged)
    // when the prefab lacks a node the rig needs.
    bool Build(const std::vector<Types>& types, Prefabs& prefabs, std::string layer);
    // A new slot from the template under parent (the accessory sub-slots use it too); only the
    // shoe slot keeps the extra top layer.
    SpriteRenderer* MakeSlot(Node& parent, const std::string& name, bool withTopLayer = false);
    // The whole model moves to another sorting layer and keeps its orders: the body, every slot
    // with its layers and sub-slots, the masks, the sparkle and what the scene hangs under the
    // model's node (its shadow and canvas). The result view uses it.
    void ChangeLayer(std::string_view layer);

    SpriteRenderer* Slot(int index) const;
    static SpriteRenderer* BackLayer(const SpriteRenderer* slot);
    static SpriteRenderer* TopLayer(const SpriteRenderer* slot);  // the shoe slot's extra layer
    static ChangeOrderLayerItem* Order(const SpriteRenderer* slot);
    // A slot (or layer) shown only inside the masks that cover it, or unmasked; null is ignored.
    static void SetMasked(SpriteRenderer* renderer, bool insideMask);

    // Categories whose design coordinates are 4x: "make_up" ones and earrings, necklace, hair,
    // face mask.
    static bool QuarterScale(const std::vector<Types>& types, int index);
    // Design pixels (750 x 1334, top-left origin, y down) to a slot's local position.
    static Vec3 DesignToSlot(float x, float y) { return {(x - 375.f) / 100.f, (667.f - y) / 100.f, 0.f}; }

private:
    Prefabs* prefabs_ = nullptr;
    Node* slotTemplate_ = nullptr;
    Node* slotsRoot_ = nullptr;
};

}  // namespace vestara

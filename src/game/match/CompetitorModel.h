// The competitor's model on the match screen: the same slot rig as the player's, drawn on the
// "Bot Competitor" layer. This part holds the rig and the outfit choices by category.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "game/content/ItemRecords.h"

namespace vestara {

class ModelRig;
class SpriteMask;
class SpriteRenderer;

class CompetitorModel : public Behaviour, public Singleton<CompetitorModel> {
public:
    SpriteRenderer* modelSprite = nullptr;     // the body
    std::vector<SpriteRenderer*> modelItem;    // slots by category index
    std::map<int32_t, int32_t> items;          // type id -> chosen list position; negative = none
    SpriteMask* hatMask = nullptr;
    SpriteMask* shoesMask = nullptr;
    bool isBottomOrDressHasMask = false;

    ModelRig* rig = nullptr;

    void Bind(ModelRig& competitorRig);
    // Chooses, loads and scores the whole outfit (once per match, at submit).
    void RandomItem();
    void LoadRendererItem();
    void LoadOneItem(int32_t typeID, const Item& item, SpriteRenderer* spriteRenderer);
    void SetShoesMask();
    // Moves the backdrop's and the score panel's canvases to the "PlayerLose" layer.
    void ChangeBGOrder();
    // Fades every accessory sub-slot to full opacity over 0.8 s.
    void ShowSubTypeItem();

    void Created() override;
    void Start() override;
};

}  // namespace vestara

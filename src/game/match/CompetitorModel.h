// The competitor's model on the match screen: the same slot rig as the player's, drawn on the
// "Bot Competitor" layer, and the outfit it is given at submit. The outfit is a random draw over
// each category of the task (some optional categories left empty), or, when the player is meant
// to win, a copy of the player's categories with items that score no higher, or, when a test has
// forced a loss, the best-scoring item of every category; a dress and a top are never both kept,
// nor a face mask with lips and blush. Every item is scored at once and its pictures drawn with
// the player's placement, layering and masking rules.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Sprite.h"
#include "game/config/ContentRecords.h"
#include "game/content/ItemRecords.h"

namespace vestara {

class ModelRig;
class SpriteMask;
class SpriteRenderer;
class SubTypeController;
class SubTypeItem;

class CompetitorModel : public Behaviour, public Singleton<CompetitorModel> {
public:
    static constexpr const char* kLoseLayer = "PlayerLose";
    static constexpr const char* kAppearClip = "CompetitorAppear";  // the entrance on the model's animator
    static constexpr float kSlotMaskDelay = 1.5f;  // after loading, slots 0..6 give their masks their shape
    static constexpr int kSubItemChance = 50;      // percent: an accessory sub-category is drawn at all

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
    // The accessory sub-slots go clear, back layers included, for the entrance
    // ("CompetitorAppear"), which fades them in again with ShowSubTypeItem.
    void HideSubTypeItem();
    // Fades every accessory sub-slot, back layers included, to full opacity over 0.8 s.
    void ShowSubTypeItem();

    // The choice of a category (-1 when none was made).
    int32_t Choice(int32_t typeID) const;
    // The item chosen in a category, or null for no choice, an empty list or a position outside it.
    const Item* ChosenItem(int32_t typeID) const;
    // The accessory sub-slots of the competitor's model (empty without a rig).
    std::vector<SubTypeItem*> SubSlots() const;

    void Created() override;
    void Start() override;

private:
    void NormalDraw();
    void PlayerWinDraw();
    // A match forced to a loss: the best item of every category of the task, or nothing where
    // the category scores more without one (category unlock levels do not apply).
    void PlayerLoseDraw();
    void ExclusionStep();
    // After the forced-loss draw: of a dress or a top with a bottom, and of a face mask or lips
    // with blush, the side that scores more is kept.
    void BestSideExclusionStep();
    // Takes a side off; with scoreZero its competitor scores become 0.
    void DropDress(bool scoreZero);
    void DropTopAndBottom(bool scoreZero);
    void DropFacemask();
    void DropLipsAndBlush();
    // What category typeID scores for the competitor as chosen now (nothing chosen: its score
    // as it stands, the default).
    float ChoiceScore(int32_t typeID) const;
    void DrawPictures(int32_t typeID, const Item& item, SpriteRenderer& slot, SpritePtr image, SpritePtr top);
    void MaskStep(SpriteRenderer& slot);
    void SetShoesOrder(int order);
    // The match's level-task record (by mode) and the profile's fixed one.
    LevelTask MatchLevelTask() const;
    static LevelTask ProfileLevelTask();
    bool ShippedLevelTask(LevelTask& out) const;
    void Hide(int index);
    SubTypeController* SubHolder() const;
};

}  // namespace vestara

/*
 * Picks the competitor's outfit for a match, settles garments that cannot be worn together, then
 * scores and draws what is left. RandomItem drives it: the planned outcome selects one of three
 * draws, each writing list positions into items, then an exclusion step clears the losing side,
 * and LoadRendererItem sends the surviving choices through LoadOneItem to DrawPictures. Bind has
 * to supply the rig's slots before that, because the drawing loop runs over modelItem. Pictures
 * come back through a callback, so the shoe silhouette and isBottomOrDressHasMask carry state
 * between garments and let masking finish whichever of them is drawn first.
 */
#include "game/match/CompetitorModel.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/Canvas.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/SpriteMask.h"
#include "engine/SpriteRenderer.h"
#include "engine/core/Log.h"
#include "engine/core/Rng.h"
#include "game/config/FirebaseController.h"
#include "game/content/LoadDataController.h"
#include "game/match/ItemController.h"
#include "game/match/ScoreController.h"
#include "game/match/TypeIndex.h"
#include "game/match/WinRateController.h"
#include "game/rig/ChangeOrderLayerItem.h"
#include "game/rig/ModelController.h"
#include "game/rig/ModelRig.h"
#include "game/rig/SlotPictures.h"
#include "game/rig/SubTypeController.h"
#include "game/rig/SubTypeItem.h"
#include "game/shell/GameManager.h"
#include "game/shell/PrefKeys.h"
#include "io/Assets.h"
#include "io/Json.h"
#include "io/JsonRecord.h"
#include "io/Prefs.h"

namespace vestara {

namespace {

constexpr const char* kTag = "competitor";

// The type id of category index, 0 when the list is shorter.
int32_t IdAt(int index) {
    // The 0 doubles as "no such category": TaskHas refuses it, and NormalDraw checks for it before
    // treating a type as the accessory parent.
    const std::vector<Types>& types = LoadDataController::CurrentTypes();
    return index >= 0 && static_cast<size_t>(index) < types.size() ? types[index].id : 0;
}

// Turns a type id back into its position in the current list, which is what the TypeIndex
// constants are compared with. An id that is not listed gives -1, and DrawPictures then takes the
// default branch of its switch.
int IndexOf(int32_t typeID) {
    const std::vector<Types>& types = LoadDataController::CurrentTypes();
    for (size_t i = 0; i < types.size(); ++i)
        if (types[i].id == typeID) return static_cast<int>(i);
    return -1;
}

int OrderAt(int index) {
    const std::vector<Types>& types = LoadDataController::CurrentTypes();
    return index >= 0 && static_cast<size_t>(index) < types.size() ? types[index].order_layer : 0;
}

// The player's list of a category (the competitor draws from the same lists).
const std::vector<Item>* ListOf(int32_t typeID) {
    // Choices in items are positions in this list, not item ids, so they mean something only while
    // the list keeps its order. Null covers both a missing ItemController and a category without
    // an entry.
    const ItemController* outfit = ItemController::instance;
    if (!outfit) return nullptr;
    auto it = outfit->itemData.find(typeID);
    return it != outfit->itemData.end() ? &it->second : nullptr;
}

// Only the first style's raw score counts here. The losing draw grades with
// ScoreController::WeightedScore instead, so the two numbers are not interchangeable.
float StyleScore(const Item& item) { return item.styles.empty() ? 0.f : item.styles.front().score; }

// The task counts category typeID.
bool TaskHas(int32_t typeID) {
    const LoadDataController* loader = LoadDataController::instance;
    if (!loader || typeID == 0) return false;
    const std::vector<int32_t>& filter = loader->task.filter_types;
    return std::find(filter.begin(), filter.end(), typeID) != filter.end();
}

// A factor from content or the remote record, kept in [0, 1].
float SafeFactor(float r) {
    // NaN, infinities and negatives become 0, and anything above 1 becomes 1, so EmptyShare can
    // never add more empty outcomes than there are items.
    if (!std::isfinite(r) || r < 0) return 0;
    return std::min(r, 1.f);
}

// The number of "empty" outcomes added in front of n items: trunc(R * n).
int EmptyShare(float r, size_t n) { return static_cast<int>(std::trunc(SafeFactor(r) * static_cast<float>(n))); }

}  // namespace

void CompetitorModel::Created() { ClaimInstance(this); }

// Keeps a pointer to the rig and to its parts without owning them, so the rig has to stay alive
// while this model uses it.
void CompetitorModel::Bind(ModelRig& competitorRig) {
    rig = &competitorRig;
    modelSprite = competitorRig.modelSprite;
    modelItem = competitorRig.slots;
    hatMask = competitorRig.hatMask;
    shoesMask = competitorRig.shoesMask;
}

void CompetitorModel::Start() {
    // Nothing is chosen for any category yet.
    for (const Types& t : LoadDataController::CurrentTypes()) items[t.id] = -1;
    // The profile's fixed level-task record is configured with the game: the shipped profile
    // record gives it when nothing has set it.
    GameManager* profile = GameManager::instance;
    // Only a record still equal to a default LevelTask is filled, so values set earlier survive.
    // Reading into a local first means a failed read leaves the profile untouched.
    if (profile && profile->levelTask == LevelTask{}) {
        LevelTask shipped;
        if (ShippedLevelTask(shipped)) profile->levelTask = shipped;
    }
}

bool CompetitorModel::ShippedLevelTask(LevelTask& out) const {
    const Assets* assets = GetRuntime().assets;
    auto text = assets ? assets->ReadText("profile") : std::nullopt;
    nlohmann::json doc;
    if (!text || !ParseJson(*text, doc, "profile") || !doc.is_object()) return false;
    auto it = doc.find("levelTask");
    if (it == doc.end() || !ReadRecord(*it, out)) {
        Log::Warn(kTag, "the profile record has no levelTask object; the profile's record stays empty");
        return false;
    }
    return true;
}

// A negative result means nothing is chosen. It need not be -1: NormalDraw stores the raw draw, so
// an empty outcome may be held as -2 or -3.
int32_t CompetitorModel::Choice(int32_t typeID) const {
    auto it = items.find(typeID);
    return it != items.end() ? it->second : -1;
}

// Resolves a choice to an item, giving null for a negative choice, a missing or empty list, or a
// position past the end. The pointer leads into the player's own list, so it should not be kept
// across changes to that list; LoadOneItem copies the item into its callback for this reason.
const Item* CompetitorModel::ChosenItem(int32_t typeID) const {
    const int32_t choice = Choice(typeID);
    if (choice < 0) return nullptr;
    const std::vector<Item>* list = ListOf(typeID);
    if (!list || list->empty()) return nullptr;
    if (static_cast<size_t>(choice) >= list->size()) {
        Log::Warn(kTag, "choice ", choice, " is outside the ", list->size(), " items of type ", typeID);
        return nullptr;
    }
    return &(*list)[choice];
}

// Without a holder the result is an empty vector, so callers can loop over it without a check of
// their own.
std::vector<SubTypeItem*> CompetitorModel::SubSlots() const {
    SubTypeController* holder = SubHolder();
    return holder ? holder->subTypeItems : std::vector<SubTypeItem*>{};
}

// The controller of the accessory sub-slots sits on the node of the Accessory slot, so it is
// looked up through the rig each time and is null until Bind has run.
SubTypeController* CompetitorModel::SubHolder() const {
    SpriteRenderer* accessory = rig ? rig->Slot(TypeIndex::Accessory) : nullptr;
    return accessory ? accessory->GetNode().Get<SubTypeController>() : nullptr;
}

void CompetitorModel::HideSubTypeItem() {
    if (SubTypeController* sub = SubHolder()) sub->HideSubTypeItem();
}

void CompetitorModel::ShowSubTypeItem() {
    if (SubTypeController* sub = SubHolder()) sub->ShowSubTypeItem();
}

LevelTask CompetitorModel::ProfileLevelTask() {
    if (GameManager::instance) return GameManager::instance->levelTask;
    Log::Warn(kTag, "no player profile; its level-task record reads as empty");
    return LevelTask{};
}

// Prefers the record chosen for this match and falls back to the profile's. NormalDraw uses this
// one for ordinary categories, while accessory sub-categories take their factor from
// ProfileLevelTask.
LevelTask CompetitorModel::MatchLevelTask() const {
    if (const LevelTask* record = WinRateController::MatchLevelTask()) return *record;
    Log::Warn(kTag, "the profile's level-task record is used for this match");
    return ProfileLevelTask();
}

// The order matters: the draw fills items, the exclusion step removes conflicts, and only then
// does loading score and draw the choices. Loading earlier would score garments that are dropped
// afterwards.
void CompetitorModel::RandomItem() {
    // The whole look shows from the submit on: the accessories go clear only for the entrance
    // that fades them in (HideSubTypeItem), so a model on stage never lacks what it is graded on.
    const std::optional<bool> planned = ScoreController::PlannedOutcome();
    if (ScoreController::ForcedOutcome())
        Log::Info(kTag, "test seam: the competitor is dressed for a player ", *planned ? "win" : "loss");
    // planned has three states. An empty optional equals neither false nor true, so a match
    // without a planned outcome passes both tests and reaches NormalDraw.
    if (planned == false) {
        PlayerLoseDraw();
        BestSideExclusionStep();
    } else {
        if (planned == true)
            PlayerWinDraw();
        else
            NormalDraw();
        ExclusionStep();
    }
    LoadRendererItem();
}

// Draws at random, but only for the categories the task counts. A category it passes over (not in
// the task, still locked, or an accessory that missed its chance) keeps the value already in
// items, which is -1 after Start.
void CompetitorModel::NormalDraw() {
    const LoadDataController* loader = LoadDataController::instance;
    if (!loader) {
        Log::Warn(kTag, "no task to dress the competitor for");
        return;
    }
    Rng& rng = GetRuntime().Random().gameplay;
    const Prefs* prefs = GetRuntime().prefs;
    const int32_t level = prefs ? prefs->GetInt(PrefKeys::kCurLevel, 0) : 0;
    const FirebaseController* remote = FirebaseController::instance;
    const float matchFactor = MatchLevelTask().randomFactor;
    const int32_t accessoryID = IdAt(TypeIndex::Accessory);

    for (int32_t e : loader->task.filter_types) {
        if (e == accessoryID && accessoryID != 0) {
            // Accessories: each sub-category has an even chance of being drawn at all.
            const float factor = ProfileLevelTask().randomFactor;
            for (SubTypeItem* sub : SubSlots()) {
                if (rng.Range(0, 100) >= kSubItemChance) continue;
                const std::vector<Item>* list = ListOf(sub->data.id);
                const size_t n = list ? list->size() : 0;
                // Negative results stand for wearing nothing. With a factor of 0.25 and 10 items,
                // EmptyShare is trunc(2.5) = 2, so the draw runs from -2 to 9: twelve outcomes,
                // two of them empty.
                items[sub->data.id] = rng.Range(-EmptyShare(factor, n), static_cast<int>(n));
            }
            continue;
        }
        const std::vector<Item>* list = ListOf(e);
        if (!list) continue;
        const size_t n = list->size();
        const int index = IndexOf(e);
        // Stays 0 when the category has no remote row or there is no remote record, which leaves
        // the category open at every level from 0 up.
        int32_t unlockLevel = 0;
        if (index >= 0 && remote) {
            auto row = remote->groupTypeLevelData.find(LoadDataController::CurrentTypes()[index].lv_unlock_id);
            if (row != remote->groupTypeLevelData.end()) unlockLevel = row->second.level;
        }
        if (level < unlockLevel) continue;  // a category the player has not opened yet
        // The body covers, the shoes and the lips are always worn.
        const bool always = index == TypeIndex::DressSet || index == TypeIndex::Top || index == TypeIndex::Bottom ||
                            index == TypeIndex::Shoes || index == TypeIndex::Lips;
        // A lower bound of 0 removes the empty outcomes, so these categories get an item whenever
        // their list has one, whatever the factor is.
        const int lo = always ? 0 : -EmptyShare(matchFactor, n);
        items[e] = rng.Range(lo, static_cast<int>(n));
    }
}

// Mirrors the player's outfit with items that score no higher by their first style. It walks all
// current types, not just the task's, and a category the player left bare stays at -1 for the
// competitor too.
void CompetitorModel::PlayerWinDraw() {
    const ItemController* outfit = ItemController::instance;
    Rng& rng = GetRuntime().Random().gameplay;
    const int32_t skinID = IdAt(TypeIndex::Skin);
    for (const Types& t : LoadDataController::CurrentTypes()) {
        const int32_t c = t.id;
        const std::vector<Item>* list = ListOf(c);
        if (c == skinID) {
            // Skin is drawn from the whole list without regard to the player's choice or any
            // score.
            items[c] = rng.Range(0, list ? static_cast<int>(list->size()) : 0);
            continue;
        }
        items[c] = -1;
        if (!outfit || !list) continue;
        auto worn = outfit->idItemSelected.find(c);
        // A selected id of 0 or less counts as nothing worn, just like a missing entry.
        if (worn == outfit->idItemSelected.end() || worn->second <= 0) continue;
        const int32_t playerItem = worn->second;
        auto own = std::find_if(list->begin(), list->end(), [&](const Item& x) { return x.id == playerItem; });
        if (own == list->end()) {
            Log::Warn(kTag, "the player's item ", playerItem, " is not in the list of type ", c, "; nothing drawn there");
            continue;
        }
        // The first other item that scores no higher than the player's; else the player's own.
        const float limit = StyleScore(*own);
        // The search takes the first match in list order, not the closest score. If the player
        // wears the third of items scoring 45, 20, 30 and 10, the limit is 30 and position 1
        // (score 20) is picked. An equal score also qualifies. If the player's item is the lowest,
        // nothing matches and the competitor wears the same one.
        auto pick = std::find_if(list->begin(), list->end(),
                                 [&](const Item& x) { return StyleScore(x) <= limit && x.id != playerItem; });
        // idItemSelected holds item ids while items holds list positions, hence the subtraction
        // from begin().
        items[c] = static_cast<int32_t>((pick != list->end() ? pick : own) - list->begin());
    }
}

// Switches off the slot's node only. The choice in items is separate, so the callers below reset
// it as well; otherwise LoadRendererItem would still load and score the item.
void CompetitorModel::Hide(int index) {
    if (rig)
        if (SpriteRenderer* slot = rig->Slot(index)) slot->GetNode().SetActive(false);
}

// scoreZero is true where two sides competed and the dress lost, so that a 0 is recorded for it.
// ExclusionStep passes false when no dress was drawn, and the score table is then left alone.
void CompetitorModel::DropDress(bool scoreZero) {
    Hide(TypeIndex::DressSet);
    items[IdAt(TypeIndex::DressSet)] = -1;
    if (ScoreController* score = ScoreController::instance; score && scoreZero)
        score->competitorItemScore[IdAt(TypeIndex::DressSet)] = 0;
    // The top side is what the competitor wears now.
    for (int index : {TypeIndex::Top, TypeIndex::Bottom})
        if (SpriteRenderer* slot = rig ? rig->Slot(index) : nullptr) slot->GetNode().SetActive(true);
}

void CompetitorModel::DropTopAndBottom(bool scoreZero) {
    ScoreController* score = ScoreController::instance;
    for (int index : {TypeIndex::Top, TypeIndex::Bottom}) {
        Hide(index);
        items[IdAt(index)] = -1;
        if (score && scoreZero) score->competitorItemScore[IdAt(index)] = 0;
    }
}

void CompetitorModel::DropFacemask() {
    Hide(TypeIndex::Facemask);
    items[IdAt(TypeIndex::Facemask)] = -1;
}

// Nothing is written to the score table here; with both choices at -1, the loading that follows
// neither scores nor draws them.
void CompetitorModel::DropLipsAndBlush() {
    Hide(TypeIndex::Lips);
    Hide(TypeIndex::Blush);
    items[IdAt(TypeIndex::Lips)] = -1;
    items[IdAt(TypeIndex::Blush)] = -1;
}

void CompetitorModel::ExclusionStep() {
    Rng& rng = GetRuntime().Random().gameplay;
    // The top alone stands for the two-piece side. With t = -1 and d = 3 the dress stays and a
    // bottom that was drawn is dropped with the missing top. When both are negative neither branch
    // runs, so a bottom drawn alone is kept.
    const int32_t t = Choice(IdAt(TypeIndex::Top)), d = Choice(IdAt(TypeIndex::DressSet));
    if (t < 0 && d >= 0) {
        DropTopAndBottom(false);
    } else if (t >= 0 && d < 0) {
        DropDress(false);
    } else if (t >= 0 && d >= 0) {
        // Both drawn: a coin keeps one side, and the other scores 0.
        if (rng.Range(0, 2) == 1)
            DropTopAndBottom(true);
        else
            DropDress(true);
    }

    // A face mask hides lips and blush; the coin is drawn even when the task has no face mask.
    const int f = rng.Range(0, 2);
    // The coin comes before this return so that the gameplay random sequence advances by the same
    // amount whether or not the task has a face mask.
    if (!TaskHas(IdAt(TypeIndex::Facemask))) return;
    if (f == 1 && Choice(IdAt(TypeIndex::Facemask)) != -1)
        DropLipsAndBlush();
    else
        DropFacemask();
}

// Grades the current choice with its task weighting, a missing weighted score counting as 0.
// Without a valid choice it falls back to the value recorded for the category in
// competitorItemScore, or 0 when there is none.
float CompetitorModel::ChoiceScore(int32_t typeID) const {
    const int32_t choice = Choice(typeID);
    const std::vector<Item>* list = ListOf(typeID);
    if (choice >= 0 && list && static_cast<size_t>(choice) < list->size())
        return ScoreController::WeightedScore(typeID, (*list)[choice]).value_or(0.f);
    const ScoreController* score = ScoreController::instance;
    if (!score) return 0;
    auto it = score->competitorItemScore.find(typeID);
    return it != score->competitorItemScore.end() ? it->second : 0.f;
}

// Dresses the competitor as strongly as possible by taking the best weighted score in each task
// category separately. Conflicts between categories are ignored here and left to
// BestSideExclusionStep.
void CompetitorModel::PlayerLoseDraw() {
    const int32_t accessoryID = IdAt(TypeIndex::Accessory);
    for (const Types& t : LoadDataController::CurrentTypes()) {
        items[t.id] = -1;
        // The accessory parent is worn through its sub-categories, each drawn on its own.
        if (t.id == accessoryID || !TaskHas(t.id)) continue;
        const std::vector<Item>* list = ListOf(t.id);
        if (!list) continue;
        // Has to follow the reset to -1 above: with no choice, ChoiceScore returns the recorded
        // value, which becomes the score to beat.
        float best = ChoiceScore(t.id);  // nothing worn
        for (size_t i = 0; i < list->size(); ++i) {
            const std::optional<float> s = ScoreController::WeightedScore(t.id, (*list)[i]);
            // The strict comparison keeps the first of equal items and leaves the category bare if
            // nothing beats the baseline. From a baseline of 0, scores of 4, 9 and 9 end at
            // position 1.
            if (s && *s > best) {
                best = *s;
                items[t.id] = static_cast<int32_t>(i);
            }
        }
    }
}

// Replaces the coins of ExclusionStep with score comparisons, so the stronger side survives. A tie
// keeps the dress: 12 against a top of 7 and a bottom of 5 drops the two pieces.
void CompetitorModel::BestSideExclusionStep() {
    // The side that is dropped scores 0, as when the ordinary draw gave both.
    if (ChoiceScore(IdAt(TypeIndex::DressSet)) >= ChoiceScore(IdAt(TypeIndex::Top)) + ChoiceScore(IdAt(TypeIndex::Bottom)))
        DropTopAndBottom(true);
    else
        DropDress(true);

    // A face mask that scores hides lips and blush when graded: it is kept only when it scores
    // more than they do together.
    const int32_t maskID = IdAt(TypeIndex::Facemask);
    if (!TaskHas(maskID)) return;
    const float lipsAndBlush = ChoiceScore(IdAt(TypeIndex::Lips)) + ChoiceScore(IdAt(TypeIndex::Blush));
    // Here a tie goes against the mask: a mask worth 6 against lips of 4 and blush of 2 is
    // dropped, and so is a mask category with no choice.
    if (Choice(maskID) >= 0 && ChoiceScore(maskID) > lipsAndBlush)
        DropLipsAndBlush();
    else
        DropFacemask();
}

void CompetitorModel::LoadRendererItem() {
    // Starts without a silhouette; the shoes branch of DrawPictures switches it on again once
    // marked shoes are drawn.
    if (shoesMask) shoesMask->GetNode().SetActive(false);
    const std::vector<Types>& types = LoadDataController::CurrentTypes();
    // Slot k shows category k, so both lists are walked together and the loop ends with the
    // shorter one.
    for (size_t k = 0; k < modelItem.size() && k < types.size(); ++k) {
        const int index = static_cast<int>(k);
        if (index == TypeIndex::Accessory) {
            for (SubTypeItem* sub : SubSlots())
                if (const Item* item = ChosenItem(sub->data.id)) LoadOneItem(sub->data.id, *item, sub->spriteRenderer);
        } else if (!TypeIndex::IsAccessorySub(index) && modelItem[k]) {
            // Accessory sub-categories are worn in the accessory slot's sub-slots only.
            if (const Item* item = ChosenItem(types[k].id)) LoadOneItem(types[k].id, *item, modelItem[k]);
        }
        SetShoesMask();
    }
    // Once the pictures are in, the first slots' own masks take the worn shapes.
    Invoke(kSlotMaskDelay, [this] {
        // Relies on the TypeIndex values from DressSet to Necklace being consecutive; the second
        // condition stops the loop early for a rig with fewer slots.
        for (int i = TypeIndex::DressSet; i <= TypeIndex::Necklace && static_cast<size_t>(i) < modelItem.size(); ++i) {
            SpriteRenderer* slot = modelItem[i];
            ChangeOrderLayerItem* order = ModelRig::Order(slot);
            if (slot && order && order->itemMask) SlotPictures::ReplaceSprite(*order->itemMask, slot->sprite);
        }
    });
}

// Scores the item at once and asks the loader for its pictures, which DrawPictures applies in the
// callback. A missing slot or loader therefore costs only the picture, not the score.
void CompetitorModel::LoadOneItem(int32_t typeID, const Item& item, SpriteRenderer* spriteRenderer) {
    // The score counts whether or not the pictures arrive.
    if (ScoreController* score = ScoreController::instance) score->SetScore(1, typeID, item);
    if (!spriteRenderer) {
        Log::Warn(kTag, "no slot for type ", typeID, "; item ", item.id, " is scored but not drawn");
        return;
    }
    LoadDataController* loader = LoadDataController::instance;
    if (!loader) {
        Log::Warn(kTag, "no content loader; item ", item.id, " is not drawn");
        return;
    }
    // The callback uses both this model and the slot's node, and either could be gone before it
    // runs. Each has its own token, and both are checked before anything is touched.
    LifetimeToken self = Token();
    LifetimeToken slotAlive = spriteRenderer->GetNode().Token();
    loader->LoadItem(item, [this, self, slotAlive, typeID, item, spriteRenderer](SpritePtr image, SpritePtr top) {
        if (self.expired() || slotAlive.expired()) return;
        if (!image) {
            Log::Warn(kTag, "the picture of item ", item.id, " could not be loaded; its slot stays as it was");
            return;
        }
        DrawPictures(typeID, item, *spriteRenderer, std::move(image), std::move(top));
    });
}

// Puts loaded pictures on a slot and settles layers and masks around it. Head wear, and the listed
// types with a second picture, finish early; the rest go through the switch, where only hair,
// bottom, shoes and dress need more work. Garments may be drawn in any order, so the shoes branch
// and the garment branches must each be able to complete the boot masking.
void CompetitorModel::DrawPictures(int32_t typeID, const Item& item, SpriteRenderer& slot, SpritePtr image, SpritePtr top) {
    SlotPictures::ReplaceSprite(slot, image);
    SpriteRenderer* back = ModelRig::BackLayer(&slot);
    // hasTop only says that the field is filled. It can hold a marker instead of a picture, and
    // top can be null even when a picture was named, which is why some branches test both.
    const bool hasTop = !item.thumb_top.empty();
    const bool marker = item.thumb_top == Item::kShoeMaskMarker;
    const int index = IndexOf(typeID);

    // Skin keeps its slot's own position; everything else is placed from the item's coordinates.
    if (typeID != ItemController::kSkinType) {
        Vec3 p = ModelController::RenderPosition(index, item.pos_x, item.pos_y);
        slot.GetNode().localPosition = p;
        // Wraps and props with a second picture: it goes behind, and that is all.
        if (typeID == 29 || typeID == 30 || typeID == 31 || typeID == 34) {
            if (hasTop) {
                if (back && top) SlotPictures::ReplaceSprite(*back, top);
                return;
            }
        } else if (typeID == ItemController::kHeadWearType) {
            SpriteRenderer* hair = rig ? rig->Slot(TypeIndex::Hair) : nullptr;
            // This marker means the hat does not cut the hair, so the masking is lifted from both
            // the front and the back hair, undoing what another hat may have set.
            if (item.thumb_top == Item::kHeadNoMaskMarker) {
                if (hatMask) hatMask->GetNode().SetActive(false);
                ModelRig::SetMasked(hair, false);
                ModelRig::SetMasked(ModelRig::BackLayer(hair), false);
                return;
            }
            // The hat's own picture supplies the silhouette, used for the hat mask and the inner
            // mask alike, so the hair is cut to the shape being worn.
            SpritePtr shape = LoadDataController::LoadMask(image);
            if (hatMask) SlotPictures::ReplaceSprite(*hatMask, shape);
            if (rig && rig->hatInnerMask) SlotPictures::ReplaceSprite(*rig->hatInnerMask, shape);
            ModelRig::SetMasked(hair, true);
            ModelRig::SetMasked(ModelRig::BackLayer(hair), true);
            if (hatMask) hatMask->GetNode().SetActive(true);
            if (back && top) SlotPictures::ReplaceSprite(*back, top);
            // Works only after the slot's localPosition was set above; copied earlier, the mask
            // would stay where the previous hat was.
            if (hatMask) hatMask->GetNode().SetWorldPosition(slot.GetNode().WorldPosition());
            return;
        }
    }

    const int dressOrder = OrderAt(TypeIndex::DressSet);
    const int shoesOrder = OrderAt(TypeIndex::Shoes);
    SpriteRenderer* dress = rig ? rig->Slot(TypeIndex::DressSet) : nullptr;
    SpriteRenderer* bottom = rig ? rig->Slot(TypeIndex::Bottom) : nullptr;
    // An unmarked dress or bottom: unmasked, shoes at their own order, second picture behind.
    auto plainGarment = [&] {
        ModelRig::SetMasked(&slot, false);
        SetShoesOrder(shoesOrder);
        // Dress and bottom share this one flag, so the garment drawn last decides what shoes
        // arriving later will see.
        isBottomOrDressHasMask = false;
        if (back) {
            SlotPictures::ReplaceSprite(*back, top);
            back->GetNode().SetActive(hasTop);
        }
    };
    switch (index) {
    case TypeIndex::Hair:
        if (back) SlotPictures::ReplaceSprite(*back, hasTop ? top : nullptr);
        break;
    case TypeIndex::Bottom:
        if (marker)
            MaskStep(slot);
        else
            plainGarment();
        break;
    case TypeIndex::Shoes:
        if (marker) {
            if (shoesMask) {
                SlotPictures::ReplaceSprite(*shoesMask, LoadDataController::LoadMask(image));
                shoesMask->GetNode().SetActive(true);
                // The silhouette lies where the shoe picture is drawn.
                shoesMask->GetNode().SetWorldPosition(slot.GetNode().WorldPosition());
            }
            // Marked shoes rise one step above the dress only if a marked garment is already in.
            // With a dress order of 10 they go to 11; otherwise they keep their own order until
            // MaskStep lifts them.
            SetShoesOrder(isBottomOrDressHasMask ? dressOrder + 1 : shoesOrder);
            // A marked dress is cut to the boots as a marked bottom is (a dress drawn before the
            // boots arrived is not masked yet), the same as on the player's model.
            ModelRig::SetMasked(dress, isBottomOrDressHasMask);
            ModelRig::SetMasked(bottom, isBottomOrDressHasMask);
        } else {
            if (shoesMask) shoesMask->GetNode().SetActive(false);
            SetShoesOrder(shoesOrder);
            ModelRig::SetMasked(dress, false);
            ModelRig::SetMasked(bottom, false);
            // Straps over the shoe, as on the player's model.
            if (SpriteRenderer* straps = ModelRig::TopLayer(&slot)) {
                SlotPictures::ReplaceSprite(*straps, top);
                straps->GetNode().SetActive(top != nullptr);
            }
        }
        break;
    case TypeIndex::DressSet:
        if (marker) {
            // A marked dress carries the marker where a second picture would be named, so there is
            // nothing to show behind it.
            if (back) back->GetNode().SetActive(false);
            MaskStep(slot);
        } else {
            plainGarment();
        }
        break;
    default:
        break;
    }
}

// Handles the garment's half of the boot masking. If the silhouette is already up, the mask is
// applied now. If not, only the flag is set and the shoes branch applies the mask later, so the
// assignment must stay outside the condition.
void CompetitorModel::MaskStep(SpriteRenderer& slot) {
    if (shoesMask && shoesMask->GetNode().ActiveSelf()) {
        SetShoesOrder(OrderAt(TypeIndex::DressSet) + 1);
        ModelRig::SetMasked(&slot, true);
    }
    isBottomOrDressHasMask = true;
}

void CompetitorModel::SetShoesOrder(int order) {
    SpriteRenderer* shoes = rig ? rig->Slot(TypeIndex::Shoes) : nullptr;
    if (!shoes) return;
    if (ChangeOrderLayerItem* layer = ModelRig::Order(shoes))
        layer->SetOrderLayer(order, ItemController::kCompetitorLayer);
    else
        shoes->GetNode().sortingOrder = order;
    // The straps follow the shoes to the same order, so the two move together past a garment.
    if (SpriteRenderer* straps = ModelRig::TopLayer(shoes)) straps->GetNode().sortingOrder = order;
}

// Limits the shoe silhouette to a single step of sorting order, that of the garment in front: an
// order of 12 gives front 12 and back 11. An active dress takes precedence over the bottom, and
// with neither active the old range stays. It reads active states, so the exclusion step has to
// come first.
void CompetitorModel::SetShoesMask() {
    if (!shoesMask || !rig) return;
    SpriteRenderer* dress = rig->Slot(TypeIndex::DressSet);
    SpriteRenderer* bottom = rig->Slot(TypeIndex::Bottom);
    int front;
    if (dress && dress->GetNode().ActiveSelf())
        front = OrderAt(TypeIndex::DressSet);
    else if (bottom && bottom->GetNode().ActiveSelf())
        front = OrderAt(TypeIndex::Bottom);
    else
        return;
    shoesMask->frontOrder = front;
    shoesMask->backOrder = front - 1;
}

// Moves the background and the counting panel to the kLoseLayer sorting layer. It climbs to the
// topmost parent first, because the search by name covers only what lies below its starting node.
void CompetitorModel::ChangeBGOrder() {
    Node* root = &GetNode();
    while (root->Parent()) root = root->Parent();
    const int layer = GetRuntime().Layers().IndexOf(kLoseLayer);
    for (const char* name : {"objBackground", "countingPanel"}) {
        Node* node = root->FindDeep(name);
        if (!node) {
            Log::Info(kTag, "no ", name, " in the scene; its layer is left");
            continue;
        }
        // The node's own canvas, else the first canvas under it.
        Node* target = node;
        // If there is no canvas on the node or under it, target remains the node itself and the
        // layer is set there.
        if (!node->Get<Canvas>()) {
            std::vector<Canvas*> canvases;
            node->GetInChildren<Canvas>(canvases);
            if (!canvases.empty()) target = &canvases.front()->GetNode();
        }
        target->sortingLayer = layer;
    }
}

}  // namespace vestara

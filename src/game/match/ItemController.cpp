/*
 * Dresses the player's model and keeps the item lists behind it. Start fills the lists through
 * PrepareItemData and sets the draw orders; Bind has to come first, because it supplies the slots
 * to be ordered. A tap runs through SelectOnClick, which notes the item as worn at once and asks
 * the loader for pictures; ApplyPictures later puts them on, and RemoveItem takes them off.
 * typeIndex is a position in the category list and typeID the id found there, so ChangeType moves
 * them together. idItemSelected maps a category id to the worn item id, with 0 for nothing chosen.
 */
#include "game/match/ItemController.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <string>

#include "engine/Node.h"
#include "engine/ParticleEffect.h"
#include "engine/Runtime.h"
#include "engine/SpriteMask.h"
#include "engine/SpriteRenderer.h"
#include "engine/core/Log.h"
#include "engine/core/Rng.h"
#include "game/common/HapticManager.h"
#include "game/common/SoundController.h"
#include "game/config/FirebaseController.h"
#include "game/content/LoadDataController.h"
#include "game/match/CompetitorModel.h"
#include "game/match/GameController.h"
#include "game/match/ItemMakeUpScrollView.h"
#include "game/match/ItemScrollView.h"
#include "game/match/ScoreController.h"
#include "game/match/TypeIndex.h"
#include "game/match/UIController.h"
#include "game/rig/ChangeOrderLayerItem.h"
#include "game/rig/ModelController.h"
#include "game/rig/ModelRig.h"
#include "game/rig/SlotPictures.h"
#include "game/rig/SubTypeController.h"
#include "game/rig/SubTypeItem.h"
#include "game/shell/PrefKeys.h"
#include "game/shell/TutorialState.h"
#include "io/Prefs.h"

namespace vestara {

namespace {

constexpr const char* kTag = "items";

// Gives nullptr for an index outside the slots, so a model with fewer slots than there are
// categories is handled by the callers' null checks instead of reading past the end.
SpriteRenderer* At(const std::vector<SpriteRenderer*>& slots, int index) {
    return index >= 0 && static_cast<size_t>(index) < slots.size() ? slots[index] : nullptr;
}

// A slot without a back layer is left alone, so callers need not know which categories have one.
void SetBackOrder(SpriteRenderer* slot, int order, int layer) {
    if (SpriteRenderer* back = ModelRig::BackLayer(slot)) {
        back->GetNode().sortingOrder = order;
        back->GetNode().sortingLayer = layer;
    }
}

}  // namespace

void ItemController::Created() { ClaimInstance(this); }

// Has to run before Start: SetOrderLayerItem, ReturnToDefault and the picture code all reach the
// model through the slots and masks taken here. Without them, the lookups through At give nullptr
// and the model stays as it was.
void ItemController::Bind(ModelRig& playerRig) {
    rig = &playerRig;
    typeSprite = playerRig.slots;
    modelSprite = playerRig.modelSprite;
    hatMask = playerRig.hatMask;
    shoesMask = playerRig.shoesMask;
    spriteRenderer = At(typeSprite, typeIndex);
}

void ItemController::Start() {
    PrepareItemData();
    const std::vector<Types>& types = LoadDataController::CurrentTypes();
    // A starting index past the end falls back to the last category: with 5 categories, index 7
    // gives the id of types[4]. The empty list is ruled out first because size() - 1 would wrap
    // around to a huge number.
    if (!types.empty()) typeID = types[std::min<size_t>(typeIndex, types.size() - 1)].id;
    SetOrderLayerItem();
    // Must follow PrepareItemData, which sets the entry of each listed category back to 0 and
    // would wipe this one.
    idItemSelected[kSkinType] = kDefaultSkinItem;  // the default skin counts as worn
}

bool ItemController::IsMakeUp(int index) const {
    const std::vector<Types>& types = LoadDataController::CurrentTypes();
    return index >= 0 && static_cast<size_t>(index) < types.size() && types[index].IsMakeUp();
}

Vec3 ItemController::RenderPosition(float x, float y) const { return ModelController::RenderPosition(typeIndex, x, y); }

// Gives both models their draw orders from each category's order_layer, then sets the order ranges
// of the shoe and hat masks from the same numbers. A missing competitor is tolerated and the
// player's model is still ordered.
void ItemController::SetOrderLayerItem() {
    const std::vector<Types>& types = LoadDataController::CurrentTypes();
    // The code below reads categories at fixed positions such as Hair, so a shorter list is
    // refused before anything has been changed. If Hair is at position h, the list needs h + 1
    // entries.
    if (types.size() <= static_cast<size_t>(TypeIndex::Hair)) {
        Log::Warn(kTag, "the category list has ", types.size(), " entries; the rig needs at least ", TypeIndex::Hair + 1);
        return;
    }
    CompetitorModel* competitor = CompetitorModel::instance;
    // A named empty list gives the reference below something that lives until the end of the
    // method. Without a competitor, each At(other, index) then yields nullptr.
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
                // The range reaches from one below the bottom's order to one above the dress's.
                // With the bottom at 8 and the dress at 10 it runs from 7 to 11, so either garment
                // can be cut. SetShoesMask narrows it to the garment being shown.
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
        // The accessory slot is a holder of sub-slots, so its SubTypeController is given the
        // category id to set them up. The second argument tells the models apart: 0 for the
        // player's, 1 for the competitor's.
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
            // Back layers take the negated order, which mirrors the stack: a slot at 12 has its
            // back layer at -12, one at 5 has it at -5. What lies furthest in front thus has its
            // rear part furthest behind.
            SetBackOrder(mine, -o, playerLayer);
            SetBackOrder(theirs, -o, competitorLayer);
        }
    }
    // The two hat masks bracket the hair on either side of the body. With hair at 20, hatMask
    // covers 19 to 21, around the front picture, and hatInnerMask covers -21 to -19, around -20,
    // the mirrored order used for back layers.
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
    // The whole model: a slot, the body or a mask left on the old layer would draw over (or
    // under) the rest of the look, or stop cutting it.
    if (rig)
        rig->ChangeLayer(layerName);
    else
        Log::Warn(kTag, "no player model to move to layer ", layerName);
}

// Narrows the shoe mask to the garment now showing. A visible dress at order 10 gives front 10 and
// back 9; the bottom is looked at when the dress is hidden. With neither visible the mask keeps
// the range it had.
void ItemController::SetShoesMask() {
    const std::vector<Types>& types = LoadDataController::CurrentTypes();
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

// Puts the slot's picture and position back to those ModelController holds for this index. It does
// not touch the worn id, the back layer, the score or whether the node is active; callers deal
// with those themselves. Without a stored default the slot stays as it is.
void ItemController::ReturnToDefault(int index) {
    SpriteRenderer* slot = At(typeSprite, index);
    ModelController* models = ModelController::instance;
    if (!slot || !models) return;
    auto it = models->currentModel.find(index);
    if (it == models->currentModel.end()) return;
    ReplaceSprite(*slot, it->second.sprite);
    slot->GetNode().localPosition = it->second.position;
}

// Keeps a dress and a top with bottom from being worn together. It goes by the open category,
// which is also the category of the item just put on, since ChangeType makes ApplyPictures drop
// anything loaded for the one before.
void ItemController::HideShowDressSet() {
    const std::vector<Types>& types = LoadDataController::CurrentTypes();
    if (types.size() <= static_cast<size_t>(TypeIndex::Bottom)) return;
    auto show = [&](int index, bool shown) {
        if (SpriteRenderer* s = At(typeSprite, index)) s->GetNode().SetActive(shown);
    };
    if (typeIndex == TypeIndex::Top || typeIndex == TypeIndex::Bottom) {
        ReturnToDefault(TypeIndex::DressSet);
        // Clearing the worn id matters to CheckRequireItem. If dress 40 is worn and top 7 is
        // chosen, the dress entry becomes 0 while the bottom entry is still 0, so the outfit is
        // incomplete until a bottom is picked too.
        idItemSelected[types[TypeIndex::DressSet].id] = 0;
        show(TypeIndex::DressSet, false);
        show(TypeIndex::Top, true);
        show(TypeIndex::Bottom, true);
    } else if (typeIndex == TypeIndex::DressSet) {
        show(TypeIndex::DressSet, true);
        show(TypeIndex::Top, false);
        show(TypeIndex::Bottom, false);
        // Hiding the two slots is not enough: ids left here would still count as worn, both in
        // CheckRequireItem and when the category is left.
        idItemSelected[types[TypeIndex::Top].id] = 0;
        idItemSelected[types[TypeIndex::Bottom].id] = 0;
        ReturnToDefault(TypeIndex::Top);
        ReturnToDefault(TypeIndex::Bottom);
    }
}

// Callers put the new picture on before they come here, because the sparkle is sized from the
// slot's bounds. Make-up, or a model without a sparkle, just gets the position.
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

namespace {

// Ids of a comma-separated list; blanks are skipped, anything else that is not a number is logged.
std::set<int32_t> ParseIds(const std::string& text) {
    // For "12, 7,,x" the result is {7, 12}: the empty part is skipped and "x" is logged. An empty
    // text passes through the loop once with an empty part and gives an empty set.
    std::set<int32_t> ids;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        std::string part = text.substr(start, end - start);
        // For a part made up of blanks, find_first_not_of returns npos and the erase clears the
        // whole part. The next line then gets npos + 1, which is 0, and erases from the start of
        // an empty string, which is allowed.
        part.erase(0, part.find_first_not_of(" \t\r\n"));
        part.erase(part.find_last_not_of(" \t\r\n") + 1);
        if (!part.empty()) {
            int32_t value = 0;
            auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
            // The number must use up the whole part: "12a" parses as 12 but stops at the "a" and
            // is refused. A value too large for 32 bits is refused through ec.
            if (ec == std::errc() && ptr == part.data() + part.size())
                ids.insert(value);
            else
                Log::Warn(kTag, "removedItem holds '", part, "', which is not an item id; ignored");
        }
        start = end + 1;
    }
    return ids;
}

bool HasModel(const Item& item, int32_t model) {
    return std::find(item.models.begin(), item.models.end(), model) != item.models.end();
}

}  // namespace

bool ItemController::IsAccessorySub(int index) { return TypeIndex::IsAccessorySub(index); }
// Accessories appear both as one combined category and as sub-categories. Both count here, and
// both are worn on sub-slots below the single Accessory slot.
bool ItemController::IsAccessory(int index) { return IsAccessorySub(index) || index == TypeIndex::Accessory; }

int32_t ItemController::AccessoryParentID() const {
    const std::vector<Types>& types = LoadDataController::CurrentTypes();
    return types.size() > static_cast<size_t>(TypeIndex::Accessory) ? types[TypeIndex::Accessory].id : kAccessoryType;
}

// Gives nullptr when the model has no accessory slot, the slot has no holder, or the holder knows
// no such sub-category. Callers check for this before dressing or emptying.
SubTypeItem* ItemController::SubSlot(int32_t subTypeID) const {
    SpriteRenderer* accessory = At(typeSprite, TypeIndex::Accessory);
    auto* holder = accessory ? accessory->GetNode().Get<SubTypeController>() : nullptr;
    return holder ? holder->Find(subTypeID) : nullptr;
}

ItemListView* ItemController::ListFor(int index) const {
    // Hair and skin stay in the clothes list even if their category is marked as make-up.
    if (IsMakeUp(index) && index != TypeIndex::Hair && index != TypeIndex::Skin) return OSAMakeUp;
    return OSAItem;
}

// Rebuilds the lists from the loaded catalogue, then filters and orders them. Worn ids are reset
// first, so this happens even when the catalogue is missing. Running it again replaces the lists,
// and with them the prices marked by SetPrice and SetPriceItem.
void ItemController::PrepareItemData() {
    const std::vector<Types>& types = LoadDataController::CurrentTypes();
    for (const Types& t : types) idItemSelected[t.id] = 0;
    itemData.clear();
    LoadDataController* loader = LoadDataController::instance;
    if (!loader || loader->itemData.types.empty()) {
        Log::Warn(kTag, "Itemdata is null");
        if (popupDataNull) popupDataNull->SetActive(true);
        return;
    }
    // The lists are copies, so filtering, shuffling and pricing here leave the loader's catalogue
    // as it was. If a category id occurs twice, the later list replaces the earlier one.
    for (const ItemType& category : loader->itemData.types) itemData[category.type] = category.items;

    const FirebaseController* remote = FirebaseController::instance;
    const std::set<int32_t> removed = ParseIds(remote ? remote->removedItem : std::string());
    Prefs* prefs = GetRuntime().prefs;
    const int32_t trophies = prefs ? prefs->GetInt(PrefKeys::kCurLevel, 0) : 0;
    for (auto& [type, list] : itemData) {
        // An item stays if it is not on the remote removal list, fits this model and is unlocked.
        // With 4 trophies an item of level_unlock 4 stays and one of 5 goes. Without preferences
        // the trophies count as 0.
        std::erase_if(list, [&](const Item& item) {
            return removed.count(item.id) != 0 || !HasModel(item, ModelController::kModelId) || item.level_unlock > trophies;
        });
    }

    if (TutorialState::Done(GetRuntime())) {
        bool forced = false;
        int32_t freeCount = 0;
        if (remote && remote->sortItemData) {
            const int32_t played = prefs ? prefs->GetInt(PrefKeys::kNumberMatchPlayedCount, 0) : 0;
            // With a configured level of 3, stored counts of 0, 1 and 2 give lists that open with
            // free items, and from 3 on the shuffle is plain. Without the remote setting forced
            // stays false.
            forced = played < remote->sortItemData->level;
            freeCount = remote->sortItemData->itemCount;
        }
        for (size_t i = 0; i < types.size(); ++i) {
            // Skin and the combined accessory list keep their catalogue order.
            if (static_cast<int>(i) == TypeIndex::Skin || static_cast<int>(i) == TypeIndex::Accessory) continue;
            auto it = itemData.find(types[i].id);
            if (it != itemData.end()) ShuffleList(it->second, forced, freeCount);
        }
    } else {
        // The tutorial shows the dearest items first where it asks for a choice.
        for (int index : {TypeIndex::DressSet, TypeIndex::Shoes, TypeIndex::Hair, TypeIndex::Lips, TypeIndex::Eyes}) {
            if (static_cast<size_t>(index) >= types.size()) continue;
            auto it = itemData.find(types[index].id);
            if (it == itemData.end()) continue;
            // The sort is stable, so items of equal price keep their catalogue order and the
            // tutorial's lists come out the same way each time.
            std::stable_sort(it->second.begin(), it->second.end(),
                             [](const Item& a, const Item& b) { return a.price > b.price; });
        }
    }
}

// Shuffles by drawing random elements until the list is empty. When forced, up to freeCount items
// of price 0 are moved to the front and the rest are drawn once more. With freeCount 2 and
// shuffled prices 5, 0, 0, 0, the first two free items lead and the third is mixed back in with
// the 5.
void ItemController::ShuffleList(std::vector<Item>& list, bool forced, int32_t freeCount) {
    Rng& rng = GetRuntime().Random().gameplay;
    // Takes a uniformly random element out of from.
    auto take = [&rng](std::vector<Item>& from) {
        // The upper bound has to be exclusive, since the result is used as an index: 3 elements
        // need 0, 1 or 2. Both loops check for an empty list before calling.
        const int k = rng.Range(0, static_cast<int>(from.size()));
        Item item = std::move(from[k]);
        from.erase(from.begin() + k);
        return item;
    };
    std::vector<Item> shuffled;
    shuffled.reserve(list.size());
    while (!list.empty()) shuffled.push_back(take(list));
    if (!forced) {
        list = std::move(shuffled);
        return;
    }
    // A new player's lists open with a few free items.
    std::vector<Item> result;
    result.reserve(shuffled.size());
    int32_t moved = 0;
    for (auto it = shuffled.begin(); it != shuffled.end() && moved < freeCount;) {
        if (it->price == 0) {
            result.push_back(std::move(*it));
            // erase returns the element after the removed one, so the iterator must not be
            // advanced as well or that element would be skipped.
            it = shuffled.erase(it);
            ++moved;
        } else {
            ++it;
        }
    }
    while (!shuffled.empty()) result.push_back(take(shuffled));
    list = std::move(result);
}

// The order of steps matters: unpaid items come off while typeIndex and typeID still name the
// category being left, because RemoveItem and RemoveUnpairSubTypeItem work on the current one. The
// new category is set after that, and its list is refreshed last. An index outside the list
// changes nothing.
void ItemController::ChangeType(int newIndex) {
    const std::vector<Types>& types = LoadDataController::CurrentTypes();
    if (newIndex < 0 || static_cast<size_t>(newIndex) >= types.size()) {
        Log::Warn(kTag, "category index ", newIndex, " is not in the category list (", types.size(), " entries)");
        return;
    }
    Runtime& runtime = GetRuntime();
    isLoadDone = true;  // a picture still loading for the old category is dropped
    if (!isFirstMakeup && !isFirstType) SoundController::PlaySFX(runtime, "tap_category");
    isFirstMakeup = false;
    isFirstType = false;
    HapticManager::SelectionHaptic(runtime);

    if (TutorialState::Done(runtime)) {
        // An item only tried on in the category being left comes off.
        const int32_t k = IsAccessorySub(typeIndex) ? AccessoryParentID() : typeID;
        // From an accessory sub-category this looks at the combined category's entry. The
        // sub-categories' own entries are handled by RemoveUnpairSubTypeItem below.
        auto worn = idItemSelected.find(k);
        if (k > 0 && worn != idItemSelected.end() && worn->second > 0) {
            const Item* item = FindItem(worn->second);
            if (item && IsUnpaid(*item)) RemoveItem(true, 0, true);
        }
    }
    RemoveUnpairSubTypeItem();

    typeIndex = newIndex;
    typeID = types[newIndex].id;
    // Sub-categories have no model slot of their own at this level, so they share the Accessory
    // slot.
    spriteRenderer = At(typeSprite, IsAccessorySub(newIndex) ? TypeIndex::Accessory : newIndex);
    if (ItemListView* list = ListFor(newIndex)) list->RetrieveDataAndUpdate();
}

// itemIndex is a position in the open category's list, not an item id. The item counts as worn
// from here on, while its pictures follow when the loader calls back.
void ItemController::SelectOnClick(int itemIndex, Node* thumbButton) {
    Runtime& runtime = GetRuntime();
    SoundController::PlaySFX(runtime, "tap_item");
    curItemIndex = itemIndex;
    HapticManager::SelectionHaptic(runtime);
    isLoadDone = false;

    std::vector<Item>& list = CurrentList();
    if (itemIndex < 0 || static_cast<size_t>(itemIndex) >= list.size()) {
        Log::Warn(kTag, "item ", itemIndex, " is not in the list of category ", typeIndex, " (", list.size(), " items)");
        return;
    }
    Pending pending;
    // The number tells this tap from later ones. If taps 4 and 5 follow quickly, loadSerial_ is 5
    // when the pictures of 4 arrive, and they are dropped. The item, category and view are stored
    // with it, so the callback does not depend on what the screen shows by then.
    pending.serial = ++loadSerial_;
    pending.item = list[itemIndex];
    pending.index = typeIndex;
    pending.typeID = typeID;
    const UIController* ui = UIController::instance;
    pending.makeUpView = ui && ui->state_gameplay == STATE_GAMEPLAY::Makeup;

    if (pending.makeUpView) {
        idItemSelected[typeID] = pending.item.id;
    } else if (IsAccessory(typeIndex)) {
        // An unpaid accessory tried on before comes off first; paid ones in other sub-categories
        // stay, because each sub-category has its own entry in idItemSelected.
        RemoveUnpairSubTypeItem();
        // The combined accessory list does not say where an item is worn, so its sub-category is
        // looked up by id.
        pending.subTypeID = GetAccessoryChildType(pending.item.id);
        if (pending.subTypeID < 0) {
            Log::Warn(kTag, "item ", pending.item.id, " is in no accessory sub-category; not worn");
            isLoadDone = true;
            return;
        }
        idItemSelected[pending.subTypeID] = pending.item.id;
    } else {
        idItemSelected[typeID] = pending.item.id;
    }

    Node* spinner = thumbButton ? thumbButton->Find("loading") : nullptr;
    if (spinner) spinner->SetActive(true);
    LoadDataController* loader = LoadDataController::instance;
    if (!loader) {
        Log::Warn(kTag, "no content loader; the pictures of item ", pending.item.id, " cannot be loaded");
        if (spinner) spinner->SetActive(false);
        isLoadDone = true;
        return;
    }
    // The load may finish after this controller or the list cell is gone. The callback checks the
    // controller's token before touching any member, and the cell's token before touching the
    // spinner.
    LifetimeToken self = Token();
    LifetimeToken cell = spinner ? spinner->Token() : LifetimeToken{};
    loader->LoadItem(pending.item, [this, self, cell, spinner, pending](SpritePtr image, SpritePtr top) {
        if (self.expired()) return;
        if (spinner && !cell.expired()) spinner->SetActive(false);
        ApplyPictures(pending, std::move(image), std::move(top));
    });
}

// Puts on what SelectOnClick asked for: picture, position, score, then the changes that depend on
// the category. Setting isLoadDone at the end closes the selection, so a second callback for it
// would be dropped.
void ItemController::ApplyPictures(const Pending& pending, SpritePtr image, SpritePtr top) {
    // Only the newest selection's pictures, and only until a category change.
    if (isLoadDone || pending.serial != loadSerial_) {
        Log::Info(kTag, "the pictures of item ", pending.item.id, " arrived too late; dropped");
        return;
    }
    if (!image) {
        Log::Warn(kTag, "the picture of item ", pending.item.id, " could not be loaded; the slot is left as it was");
        isLoadDone = true;
        return;
    }
    const Item& item = pending.item;
    ScoreController* score = ScoreController::instance;
    if (pending.makeUpView) {
        if (SpriteRenderer* slot = At(typeSprite, pending.index)) {
            ReplaceSprite(*slot, image);
            Vec3 p = ModelController::RenderPosition(pending.index, item.pos_x, item.pos_y);
            ChangePosition(*slot, p.x, p.y, p.z);
        }
        if (score) score->SetScore(0, pending.typeID, item);
    } else if (IsAccessory(pending.index)) {
        ApplyAccessory(pending, image, top);
    } else if (SpriteRenderer* slot = At(typeSprite, pending.index)) {
        ReplaceSprite(*slot, image);
        // A skin keeps the slot where it is. Skipping ChangePosition also means that no sparkle
        // plays for it.
        if (pending.index != TypeIndex::Skin) {
            Vec3 p = ModelController::RenderPosition(pending.index, item.pos_x, item.pos_y);
            ChangePosition(*slot, p.x, p.y, p.z);
        }
        if (score) score->SetScore(0, pending.typeID, item);
        ApplyByCategory(pending, *slot, image, top);
    } else {
        Log::Warn(kTag, "the player's model has no slot ", pending.index);
    }
    // Comes after the new picture is on, because it decides which of the dress, top and bottom
    // slots are shown and resets the ones being replaced.
    HideShowDressSet();
    isLoadDone = true;
}

// Dresses one sub-slot with its front and back pictures. Head-wear goes further, because it may
// also have to cut the hair to the shape of the hat.
void ItemController::ApplyAccessory(const Pending& pending, SpritePtr image, SpritePtr top) {
    SubTypeItem* sub = SubSlot(pending.subTypeID);
    if (!sub || !sub->spriteRenderer) {
        Log::Warn(kTag, "the player's model has no sub-slot for accessory type ", pending.subTypeID);
        return;
    }
    const Item& item = pending.item;
    SpriteRenderer& slot = *sub->spriteRenderer;
    SpriteRenderer* back = ModelRig::BackLayer(&slot);
    ReplaceSprite(slot, image);
    if (back) ReplaceSprite(*back, top);
    Vec3 p = ModelController::RenderPosition(pending.index, item.pos_x, item.pos_y);
    ChangePosition(slot, p.x, p.y, p.z);
    if (ScoreController* score = ScoreController::instance) score->SetScore(0, pending.subTypeID, item);
    if (pending.subTypeID != kHeadWearType) return;

    // Here thumb_top holds a marker instead of naming a second picture, so the hair is uncut, the
    // mask is switched off and the back layer is emptied.
    if (item.thumb_top == Item::kHeadNoMaskMarker) {
        // Head-wear that leaves the hair whole.
        if (hatMask) hatMask->GetNode().SetActive(false);
        SetHairMasked(false);
        if (back) ReplaceSprite(*back, nullptr);
        return;
    }
    // One silhouette made from the hat picture serves both masks, so the front hair and the hair
    // behind the head are cut to the same shape.
    SpritePtr shape = LoadDataController::LoadMask(image);
    if (hatMask) ReplaceSprite(*hatMask, shape);
    if (rig && rig->hatInnerMask) ReplaceSprite(*rig->hatInnerMask, shape);
    SetHairMasked(true);
    if (hatMask) {
        hatMask->GetNode().SetActive(true);
        // Relies on ChangePosition above having placed the slot; read any earlier, this would be
        // the position of the hat worn before.
        hatMask->GetNode().SetWorldPosition(slot.GetNode().WorldPosition());
    }
}

// Cutting a long garment to the shoes takes two markers, one on the garment and one on the shoes,
// chosen in either order. isBottomOrDressHasMask remembers the garment's half and an active
// shoesMask the shoes' half. Long dress first: the flag is set and nothing is cut; marked shoes
// then find the flag and cut it. Shoes first: their mask is active, so the dress is cut as it goes
// on.
void ItemController::ApplyByCategory(const Pending& pending, SpriteRenderer& slot, SpritePtr image, SpritePtr top) {
    const std::vector<Types>& types = LoadDataController::CurrentTypes();
    if (types.size() <= static_cast<size_t>(TypeIndex::Shoes)) return;
    const bool marker = pending.item.thumb_top == Item::kShoeMaskMarker;
    const int dressOrder = types[TypeIndex::DressSet].order_layer;
    const int shoesOrder = types[TypeIndex::Shoes].order_layer;
    SpriteRenderer* back = ModelRig::BackLayer(&slot);
    // The back layer shows the second picture, and only when there is one.
    auto backShows = [&](SpritePtr picture) {
        if (!back) return;
        // Has to be worked out before the move, after which the picture can no longer be tested.
        const bool present = picture != nullptr;
        ReplaceSprite(*back, std::move(picture));
        back->GetNode().SetActive(present);
    };

    switch (pending.index) {
    case TypeIndex::DressSet:
    case TypeIndex::Bottom:
        if (marker) {
            // A long garment: the shoes are drawn over it and it is cut to the shoe shape.
            if (back) {
                back->GetNode().SetActive(false);
                if (pending.index == TypeIndex::Bottom) ReplaceSprite(*back, nullptr);
            }
            if (shoesMask && shoesMask->GetNode().ActiveSelf()) {
                SetShoesOrder(dressOrder + 1);
                ModelRig::SetMasked(&slot, true);
            }
            isBottomOrDressHasMask = true;
        } else {
            // A garment without the marker is drawn whole, and the shoes return to their own
            // order. Clearing the flag makes shoes chosen later leave it whole too.
            ModelRig::SetMasked(&slot, false);
            SetShoesOrder(shoesOrder);
            isBottomOrDressHasMask = false;
            backShows(top);
        }
        break;
    case TypeIndex::Shoes: {
        SpriteRenderer* dress = At(typeSprite, TypeIndex::DressSet);
        SpriteRenderer* bottom = At(typeSprite, TypeIndex::Bottom);
        SpriteRenderer* topLayer = ModelRig::TopLayer(&slot);
        if (marker) {
            if (shoesMask) {
                ReplaceSprite(*shoesMask, LoadDataController::LoadMask(image));
                shoesMask->GetNode().SetActive(true);
                // The silhouette lies where the shoe picture is drawn.
                shoesMask->GetNode().SetWorldPosition(slot.GetNode().WorldPosition());
            }
            // With the dress at order 10 and the shoes at 6, the shoes go to 11 over a long
            // garment and stay at 6 otherwise. The dress's order is used for a long bottom as
            // well.
            SetShoesOrder(isBottomOrDressHasMask ? dressOrder + 1 : shoesOrder);
            ModelRig::SetMasked(dress, isBottomOrDressHasMask);
            ModelRig::SetMasked(bottom, isBottomOrDressHasMask);
            // The marker is no top picture: straps of the shoes worn before must not stay.
            if (topLayer) ReplaceSprite(*topLayer, nullptr);
        } else {
            if (topLayer) {
                const bool present = top != nullptr;
                ReplaceSprite(*topLayer, top);
                topLayer->GetNode().SetActive(present);
            }
            // Shoes without a silhouette leave both garments uncut. The flag is not cleared,
            // because the garment worn is still a long one and the next marked shoes must cut it.
            if (shoesMask) shoesMask->GetNode().SetActive(false);
            SetShoesOrder(shoesOrder);
            ModelRig::SetMasked(dress, false);
            ModelRig::SetMasked(bottom, false);
        }
        break;
    }
    case TypeIndex::Hair:
        if (back) {
            const bool present = top != nullptr;
            ReplaceSprite(*back, top);
            // RemoveItem hides this layer when hair is taken off, so hair with a second picture
            // has to switch it on again.
            if (present) back->GetNode().SetActive(true);
        }
        break;
    case TypeIndex::Skin:
        break;
    default:
        if (back) ReplaceSprite(*back, top);
        break;
    }
}

// Moves the shoes and their straps together, so that a shoe raised over a long garment does not
// leave its straps underneath.
void ItemController::SetShoesOrder(int order) {
    SpriteRenderer* shoes = At(typeSprite, TypeIndex::Shoes);
    if (!shoes) return;
    if (ChangeOrderLayerItem* layer = ModelRig::Order(shoes))
        layer->SetOrderLayer(order, kPlayerLayer);
    else
        shoes->GetNode().sortingOrder = order;
    // The straps layer stays with the shoe.
    if (SpriteRenderer* straps = ModelRig::TopLayer(shoes)) straps->GetNode().sortingOrder = order;
}

// Front and back hair switch together; otherwise the hair behind the head would stick out past a
// hat that cuts the front.
void ItemController::SetHairMasked(bool masked) {
    SpriteRenderer* hair = At(typeSprite, TypeIndex::Hair);
    ModelRig::SetMasked(hair, masked);
    ModelRig::SetMasked(ModelRig::BackLayer(hair), masked);
}

// Takes off the item of the open category. The last part depends on its kind: some slots return to
// a default look, others are left empty. For accessories, isRemoveALL empties each worn sub-slot;
// otherwise subTypeID names the one to empty.
void ItemController::RemoveItem(bool isRemoveALL, int32_t subTypeID, bool isPlaySound) {
    const std::vector<Types>& types = LoadDataController::CurrentTypes();
    const int c = typeIndex;
    if (c < 0 || static_cast<size_t>(c) >= types.size()) {
        Log::Warn(kTag, "no category ", c, " to take an item off");
        return;
    }
    Runtime& runtime = GetRuntime();
    if (isPlaySound) SoundController::PlaySFX(runtime, "item_deselect");
    if (UIController* ui = UIController::instance) ui->SetSubmitEnabled(true);
    const int32_t categoryID = types[c].id;
    idItemSelected[categoryID] = 0;
    isLoadDone = true;  // the item's pictures, if still coming, must not put it back on
    ScoreController* score = ScoreController::instance;
    SpriteRenderer* slot = At(typeSprite, c);
    // Empties a slot with its back layer (and the shoe's straps; other slots' third child, such
    // as the accessory slot's first sub-slot, is not theirs to empty).
    auto empty = [this](SpriteRenderer* s) {
        if (!s) return;
        ReplaceSprite(*s, nullptr);
        if (SpriteRenderer* back = ModelRig::BackLayer(s)) ReplaceSprite(*back, nullptr);
        if (s == At(typeSprite, TypeIndex::Shoes))
            if (SpriteRenderer* straps = ModelRig::TopLayer(s)) ReplaceSprite(*straps, nullptr);
    };
    auto removeSubItems = [&] {
        if (isRemoveALL) {
            RemoveAllSubItem();
        } else if (SubTypeItem* sub = SubSlot(subTypeID)) {
            RemoveSubItem(*sub);
        } else {
            Log::Info(kTag, "no accessory sub-slot of type ", subTypeID, " to empty");
        }
    };

    if (types[c].IsMakeUp()) {
        // Eyebrows, lens and lips have a default look; other make-up leaves the face bare.
        if (c == TypeIndex::Eyebrows || c == TypeIndex::Lens || c == TypeIndex::Lips)
            ReturnToDefault(c);
        else
            empty(slot);
        if (score) score->RemoveScore(categoryID);
        if (ItemListView* list = ListFor(c); list && list->HasRememberedCell(typeID)) list->RefreshRememberedCell(typeID, true);
        return;
    }

    if (IsAccessorySub(c)) {
        empty(At(typeSprite, TypeIndex::Accessory));
        removeSubItems();
    } else if (c == TypeIndex::Hair) {
        ReturnToDefault(c);
        // The stored default restores the front picture alone, so the back layer of the removed
        // hair has to be hidden or it would show behind the default hair.
        if (SpriteRenderer* back = ModelRig::BackLayer(slot)) back->GetNode().SetActive(false);
        // The default hair scores as the default again.
        if (score) score->RemoveScore(categoryID);
        if (OSAItem) OSAItem->RefreshRememberedCell(typeID);
        return;
    } else {
        empty(slot);
        // Taking a skin off puts the default skin back on: it counts as worn, as at the start.
        if (c == TypeIndex::Skin) idItemSelected[kSkinType] = kDefaultSkinItem;
    }
    if (score) score->RemoveScore(categoryID);
    if (c != TypeIndex::Accessory && OSAItem) OSAItem->RefreshRememberedCell(typeID);

    switch (c) {
    // The slot and its back layer were emptied above. The default brings back the front picture,
    // now uncut, while the back layer stays hidden.
    case TypeIndex::DressSet:
        ReturnToDefault(c);
        ModelRig::SetMasked(slot, false);
        if (SpriteRenderer* back = ModelRig::BackLayer(slot)) back->GetNode().SetActive(false);
        break;
    case TypeIndex::Top:
        ReturnToDefault(c);
        break;
    case TypeIndex::Bottom:
        ReturnToDefault(c);
        ModelRig::SetMasked(slot, false);
        break;
    case TypeIndex::Shoes:
        // A long garment cut to these shoes has to be whole again once they are gone. The flag
        // stays set because the garment is still worn, so the next marked shoes cut it again.
        if (isBottomOrDressHasMask) {
            if (shoesMask) shoesMask->GetNode().SetActive(false);
            ModelRig::SetMasked(At(typeSprite, TypeIndex::DressSet), false);
            ModelRig::SetMasked(At(typeSprite, TypeIndex::Bottom), false);
        }
        break;
    case TypeIndex::Skin:
        // The body picture again (the skin slot's default).
        if (ModelController::instance && ModelController::instance->currentModel.count(c))
            ReturnToDefault(c);
        else if (slot && modelSprite)
            ReplaceSprite(*slot, modelSprite->sprite);
        // The default skin's cell, wherever it is in the list, shows it worn again.
        if (OSAItem) OSAItem->RefreshAll();
        break;
    case TypeIndex::Accessory:
        removeSubItems();
        break;
    default:
        break;
    }
}

// Undoes ApplyAccessory for one sub-slot: the worn id, the cell, both pictures and the score.
// Other sub-slots keep their items.
void ItemController::RemoveSubItem(SubTypeItem& subTypeItem) {
    const int32_t sub = subTypeItem.data.id;
    idItemSelected[sub] = 0;
    if (OSAItem) OSAItem->RefreshRememberedCell(sub);
    if (SpriteRenderer* slot = subTypeItem.spriteRenderer) {
        ReplaceSprite(*slot, nullptr);
        if (SpriteRenderer* back = ModelRig::BackLayer(slot)) ReplaceSprite(*back, nullptr);
    }
    // Head-wear also cut the hair, so the hair is released from the masks and both silhouettes are
    // emptied along with the hat.
    if (sub == kHeadWearType) {
        SetHairMasked(false);
        if (hatMask) {
            hatMask->GetNode().SetActive(false);
            ReplaceSprite(*hatMask, nullptr);
        }
        if (rig && rig->hatInnerMask) ReplaceSprite(*rig->hatInnerMask, nullptr);
    }
    if (ScoreController* score = ScoreController::instance) score->RemoveScore(sub);
}

void ItemController::RemoveAllSubItem() {
    SpriteRenderer* accessory = At(typeSprite, TypeIndex::Accessory);
    auto* holder = accessory ? accessory->GetNode().Get<SubTypeController>() : nullptr;
    if (!holder) return;
    for (SubTypeItem* sub : holder->subTypeItems) {
        auto it = idItemSelected.find(sub->data.id);
        // Sub-slots with nothing worn are skipped, which spares them the cell refresh and the
        // score removal.
        if (it != idItemSelected.end() && it->second > 0) RemoveSubItem(*sub);
    }
}

// Takes off accessories that were tried on but not paid for, and does nothing outside the
// accessory categories. With paid earrings and an unpaid hat, the hat goes and the earrings stay.
// A worn id that is no longer in any list is left on, since its price cannot be looked up.
void ItemController::RemoveUnpairSubTypeItem() {
    if (!IsAccessory(typeIndex)) return;
    if (UIController* ui = UIController::instance) ui->SetSubmitEnabled(true);
    SpriteRenderer* accessory = At(typeSprite, TypeIndex::Accessory);
    auto* holder = accessory ? accessory->GetNode().Get<SubTypeController>() : nullptr;
    if (!holder) return;
    for (SubTypeItem* sub : holder->subTypeItems) {
        auto it = idItemSelected.find(sub->data.id);
        if (it == idItemSelected.end() || it->second <= 0) continue;
        const Item* item = FindItem(it->second);
        if (item && IsUnpaid(*item)) RemoveSubItem(*sub);
    }
}

// Finds the sub-category an accessory belongs to. If the combined category has id 8 and category
// 21 has parent 8 and lists item 305, then 305 gives 21. The first match in category order wins.
// The filtered lists are searched, so an item dropped by PrepareItemData gives -1.
int32_t ItemController::GetAccessoryChildType(int32_t itemID) const {
    const int32_t parent = AccessoryParentID();
    for (const Types& t : LoadDataController::CurrentTypes()) {
        // A parent_id of 0 marks a category without a parent; it is ruled out first so that it
        // cannot match a parent whose own id is 0.
        if (t.parent_id == 0 || t.parent_id != parent) continue;
        auto it = itemData.find(t.id);
        if (it == itemData.end()) continue;
        for (const Item& item : it->second)
            if (item.id == itemID) return t.id;
    }
    return -1;
}

// A dress is enough on its own, while a top needs a bottom as well. The default pictures do not
// count, because their categories hold id 0.
bool ItemController::CheckRequireItem() const {
    const std::vector<Types>& types = LoadDataController::CurrentTypes();
    if (types.size() <= static_cast<size_t>(TypeIndex::Bottom)) return false;
    auto worn = [this, &types](int index) {
        auto it = idItemSelected.find(types[index].id);
        return it != idItemSelected.end() && it->second > 0;
    };
    return worn(TypeIndex::DressSet) || (worn(TypeIndex::Top) && worn(TypeIndex::Bottom));
}

bool ItemController::CheckHaveMakeup() const {
    const std::vector<Types>& types = LoadDataController::CurrentTypes();
    for (int index : {TypeIndex::Lips, TypeIndex::Lens, TypeIndex::Eyes, TypeIndex::Eyebrows}) {
        if (static_cast<size_t>(index) >= types.size()) continue;
        auto it = idItemSelected.find(types[index].id);
        if (it != idItemSelected.end() && it->second > 0) return true;
    }
    return false;
}

// Marks paid items in the lists: price 0 for bought ones, -1 for hired ones. With isBuy false just
// the hires are marked. An id missing from both saved lists keeps the price it has, so this does
// not bring an old price back.
void ItemController::SetPrice(bool isBuy) {
    const GameController* game = GameController::instance;
    if (!game) {
        Log::Warn(kTag, "no match controller; bought and hired items keep their prices");
        return;
    }
    const std::set<int32_t> bought(game->saveID.begin(), game->saveID.end());
    const std::set<int32_t> hired(game->saveHireID.begin(), game->saveHireID.end());
    // Every copy of an item (a sub-category's list and the combined accessory list) is marked.
    for (auto& [type, list] : itemData) {
        for (Item& item : list) {
            if (isBuy && bought.count(item.id)) {
                item.price = 0;
                item.level_unlock = 0;
            }
            // Tested after the purchase, so an item that is both bought and hired ends up at -1.
            if (hired.count(item.id)) item.price = -1;
        }
    }
}

// Here id is a position in the open category's list; the item's real id is read from that entry
// and used to find its copies.
void ItemController::SetPriceItem(int id, int32_t price) {
    std::vector<Item>& list = CurrentList();
    if (id < 0 || static_cast<size_t>(id) >= list.size()) {
        Log::Warn(kTag, "no item ", id, " in the list of category ", typeIndex, " to price");
        return;
    }
    const int32_t itemID = list[id].id;
    // The other copies of the item follow, so every list agrees on what is paid.
    for (auto& [type, other] : itemData)
        for (Item& item : other)
            if (item.id == itemID) item.price = price;
    list[id].price = price;
}

std::vector<Item>& ItemController::CurrentList() {
    auto it = itemData.find(typeID);
    if (it != itemData.end()) return it->second;
    emptyList_.clear();
    return emptyList_;
}

// The pointer leads into itemData, so it must not be kept across PrepareItemData, which rebuilds
// those lists. An id found in no list gives nullptr.
const Item* ItemController::FindItem(int32_t itemID) const {
    // The current list first: it is the one whose prices the screen changes.
    auto current = itemData.find(typeID);
    if (current != itemData.end())
        for (const Item& item : current->second)
            if (item.id == itemID) return &item;
    for (const auto& [type, list] : itemData)
        for (const Item& item : list)
            if (item.id == itemID) return &item;
    return nullptr;
}

}  // namespace vestara

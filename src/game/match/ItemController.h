// What the player's model wears during a match: the match's item lists (filtered and ordered from
// the topic catalogue), wearing an item (its pictures loaded, placed, layered and masked by the
// category's rules), taking items off, and the selection table that scoring and submission read.
// The rig side: the player's slots by category index, the body, the shoe and hat masks, the
// drawing order of every slot and mask (for dressing and for the result view), the
// dress-versus-top-and-bottom rule, placing a slot with the dressing sparkle, and the one way to
// replace a slot's picture.
#pragma once

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Sprite.h"
#include "engine/core/Math.h"
#include "game/content/ItemRecords.h"
#include "game/content/TaskRecords.h"

namespace vestara {

class ItemListView;
class ItemMakeUpScrollView;
class ItemScrollView;
class ModelRig;
class Node;
class SpriteMask;
class SubTypeItem;
class SpriteRenderer;
class UIImage;

class ItemController : public Behaviour, public Singleton<ItemController> {
public:
    static constexpr const char* kPlayerLayer = "DressUp";
    static constexpr const char* kCompetitorLayer = "Bot Competitor";
    static constexpr int32_t kSkinType = 41;
    static constexpr int32_t kDefaultSkinItem = 5;
    static constexpr int32_t kAccessoryType = 45;  // the accessory parent (category 32)
    static constexpr int32_t kHeadWearType = 32;   // the accessory sub-category that masks the hair

    std::map<int32_t, std::vector<Item>> itemData;  // the match's item lists by type id
    std::map<int32_t, int32_t> idItemSelected;      // type id -> worn item id (0 = none)
    int typeIndex = 0;                              // the current category index
    int32_t typeID = 0;                             // its type id
    SpriteRenderer* spriteRenderer = nullptr;       // the current category's slot
    std::vector<SpriteRenderer*> typeSprite;        // the player's slots by category index
    SpriteRenderer* modelSprite = nullptr;          // the body
    SpriteMask* hatMask = nullptr;
    SpriteMask* shoesMask = nullptr;
    bool isBottomOrDressHasMask = false;
    int currentID = 0;
    int curItemIndex = -1;
    bool isLoadDone = true;
    bool isFirstType = true;
    bool isFirstMakeup = false;

    ItemScrollView* OSAItem = nullptr;          // the clothes list
    ItemMakeUpScrollView* OSAMakeUp = nullptr;  // the make-up list
    Node* popupDataNull = nullptr;              // shown when the match has no catalogue

    // The player's model (set by the scene builder).
    ModelRig* rig = nullptr;

    // ---- Outfit operations.
    // The match's item lists from the topic catalogue: removed items, model filter, level filter,
    // shuffles (forced while few matches were played) or the tutorial's sort by price.
    void PrepareItemData();
    void ChangeType(int newIndex);
    // Wears the item at itemIndex of the current category's list; thumbButton is the list cell
    // (its child "loading" is the spinner), or null.
    void SelectOnClick(int itemIndex, Node* thumbButton = nullptr);
    void RemoveItem(bool isRemoveALL, int32_t typeID, bool isPlaySound);
    void RemoveSubItem(SubTypeItem& subTypeItem);
    void RemoveAllSubItem();
    void RemoveUnpairSubTypeItem();
    int32_t GetAccessoryChildType(int32_t itemID) const;
    bool CheckRequireItem() const;
    bool CheckHaveMakeup() const;
    // With isBuy, bought items (GameController::saveID) cost 0 and unlock at 0; hired ones cost -1.
    void SetPrice(bool isBuy);
    void SetPriceItem(int id, int32_t price);
    // The current category's list (empty when it has none), and the item of id in any list.
    std::vector<Item>& CurrentList();
    const Item* FindItem(int32_t itemID) const;
    // Unpaid: price above 0 and not vip.
    static bool IsUnpaid(const Item& item) { return item.price > 0 && item.vip != 1; }
    // Accessory sub-category indexes (18 to 27, 30, 31) and the accessory categories (those and 32).
    static bool IsAccessorySub(int index);
    static bool IsAccessory(int index);

    // Design coordinates of the current category to a slot position.
    Vec3 RenderPosition(float x, float y) const;
    // The drawing order of every slot and mask of both models (at match start); builds the
    // accessory sub-slots and hides the top and bottom slots.
    void SetOrderLayerItem();
    // Moves the player's whole model (body, slots with all their layers, masks, shadow) to
    // another sorting layer (the result view).
    void SetOrderLayerResultScene(std::string_view layerName);
    // Orders the shoe mask under the garment that is shown (at submit).
    void SetShoesMask();
    // A dress excludes top and bottom, and the other way round.
    void HideShowDressSet();
    // Places a slot; unless the current category is make-up, plays the dressing sparkle there.
    void ChangePosition(SpriteRenderer& renderer, float x, float y, float z);
    // The one way to replace a slot, mask or thumbnail picture (see SlotPictures).
    static void ReplaceSprite(SpriteRenderer& renderer, SpritePtr sprite);
    static void ReplaceSprite(SpriteMask& mask, SpritePtr sprite);
    static void ReplaceSprite(UIImage& image, SpritePtr sprite);

    // Binds the player's rig.
    void Bind(ModelRig& playerRig);
    // The player's accessory sub-slot of a sub-category type id, or null.
    SubTypeItem* SubSlot(int32_t subTypeID) const;
    // The list that shows category index (make-up list for make-up categories other than hair
    // and skin), or null.
    ItemListView* ListFor(int index) const;

    void Created() override;
    void Start() override;

private:
    // What a selection was made in: pictures are applied to it when they arrive.
    struct Pending {
        uint64_t serial = 0;
        Item item;
        int index = 0;          // category index
        int32_t typeID = 0;     // category type id
        int32_t subTypeID = 0;  // accessory sub-category (accessory categories)
        bool makeUpView = false;
    };

    bool IsMakeUp(int index) const;
    void ReturnToDefault(int index);
    void ApplyPictures(const Pending& pending, SpritePtr image, SpritePtr top);
    void ApplyAccessory(const Pending& pending, SpritePtr image, SpritePtr top);
    void ApplyByCategory(const Pending& pending, SpriteRenderer& slot, SpritePtr image, SpritePtr top);
    void SetShoesOrder(int order);
    void SetHairMasked(bool masked);
    int32_t AccessoryParentID() const;
    void ShuffleList(std::vector<Item>& list, bool forced, int32_t freeCount);

    uint64_t loadSerial_ = 0;      // the newest selection's number
    std::vector<Item> emptyList_;  // CurrentList of a category without a list
};

}  // namespace vestara

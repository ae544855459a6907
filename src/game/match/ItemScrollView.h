// The clothes list of the dress-up screen (dress-up categories, hair and skin): a recycling list
// of cells, each showing an item's thumbnail and state (free, owned, hired with a countdown,
// priced, tried on, selected) and turning a tap into wearing, taking off or trying on with a buy
// offer. The make-up list (ItemMakeUpScrollView) shares the list side (ItemListView).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/Sprite.h"
#include "game/content/ItemRecords.h"

namespace vestara {

class MyListItemViewsHolder;
class Node;
class Prefabs;
class RecyclingList;

// One cell's model: an item; the extra last cell holds an empty item (id 0).
struct MyListItemModel {
    Item item;
    bool isLast = false;
};
using MyListItemMakeUpModel = MyListItemModel;

// What both item lists share: the cell models, the remembered selected cell per category and the
// operations other screens call. The component sits on the list's tab (listItemTab / makeupTab):
// the recycling list is its child "list" (cells cloned from the list's "template"), and the
// no-connection panel and the locked-items hint are found by name in the scene.
class ItemListView : public Behaviour {
public:
    static constexpr int kTutorialItems = 5;
    static constexpr float kScrollSeconds = 0.4f;
    static constexpr float kTypeButtonsDelay = 0.5f;
    static constexpr float kThumbFadeSeconds = 0.6f;
    static constexpr float kLockHintSeconds = 2.0f;

    ItemListView();
    ~ItemListView() override;

    std::vector<MyListItemModel> Data;
    // type id -> list index of the cell last shown selected in that category (the remembered
    // cell). Indexes, not cells: cell objects are reused for other entries while scrolling.
    std::map<int32_t, int> recentSelectedID;
    RecyclingList* list = nullptr;
    Node* popupNoConnection = nullptr;
    Node* lockItemToolTips = nullptr;
    SpritePtr bgNormal;  // cell backgrounds
    SpritePtr bgSelect;

    // Rebuilds the list for the current category (a short timed sequence).
    virtual void RetrieveDataAndUpdate() = 0;
    bool HasRememberedCell(int32_t typeID) const { return recentSelectedID.count(typeID) != 0; }
    // Refreshes the remembered cell of typeID (if it is on screen) and, with forget, forgets it.
    void RefreshRememberedCell(int32_t typeID, bool forget = false);
    // The on-screen node of the remembered cell of typeID, or null.
    Node* RememberedCellNode(int32_t typeID) const;
    // The buy sparkle at the remembered cell of typeID.
    void PlayBuyEffect(int32_t typeID);
    // Refreshes every cell on screen.
    void RefreshAll();
    // What a tap on the cell of list index does (the driver and tests use it; the cell need not
    // be on screen). False when index is outside the list.
    bool TapItem(int index);

    // Finds the tab's nodes and hooks the list's cell factory; false (logged) without a list.
    bool Bind();
    // Refreshes one cell from its item; isReload also reloads its thumbnail.
    void UpdateHolder(MyListItemViewsHolder& cell, bool isReload);
    // Wears the item at index and marks its cell selected (withTick: as owned, closing the
    // dress-up screen's buy popup in the clothes list).
    void SelectItem(int index, int32_t typeID, Node* cell, bool withTick);
    // The category an item is recorded under: its accessory sub-category in the combined
    // accessory list, else the current category.
    int32_t KeyOf(const Item& item) const;
    bool IsSelected(const Item& item) const;
    // The thumbnail of this item could not be had (its cell is a no-connection hint).
    bool ThumbnailMissing(int32_t itemID) const { return thumbMissing_.count(itemID) != 0; }
    // The live cell of index, or null.
    Node* CellNode(int index) const;

    void Created() override;
    void Start() override;

protected:
    virtual bool IsMakeUpList() const = 0;
    // During the tutorial the list keeps only its first items, except in these categories.
    virtual bool KeepsWholeTutorialList(int typeIndex) const = 0;
    virtual void TryOn(int index, Node* cell) = 0;
    // After a tap wore a free, owned or hired item, or took one off.
    virtual void CloseBuyOffer() = 0;
    // The current category's list copied into Data, cells replaced, scrolled to the selection.
    void RebuildData();
    // Copies the live item (prices change with buys and hires) into the model of index when the
    // current list still holds that item there; false otherwise.
    bool SyncModel(int index);

private:
    Node* MakeCell(Node& parent);
    void BindCell(int index, Node& cell);
    void LoadThumbnail(MyListItemViewsHolder& cell);
    void TakeOff(int index, int32_t typeID);
    void ShowLockHint(Node* cell);
    void ShowNoConnection();
    Routine EnableTypeButtonsLater();

    std::unique_ptr<Prefabs> prefabs_;
    RecyclingList* hookedList_ = nullptr;  // the list whose cell factory is ours
    uint64_t generation_ = 0;
    std::set<int32_t> thumbMissing_;
    uint64_t hintSerial_ = 0;
};

class ItemScrollView : public ItemListView, public Singleton<ItemScrollView> {
public:
    void RetrieveDataAndUpdate() override;

    void Created() override;
    void Start() override;

protected:
    bool IsMakeUpList() const override { return false; }
    bool KeepsWholeTutorialList(int typeIndex) const override;
    void TryOn(int index, Node* cell) override;
    void CloseBuyOffer() override;
};

}  // namespace vestara

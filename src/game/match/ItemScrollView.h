// The clothes list of the dress-up screen (dress-up categories, hair and skin): a recycling list
// of cells, each showing an item's thumbnail and state (free, owned, hired with a countdown,
// priced, tried on, selected) and turning a tap into wearing, taking off or trying on with a buy
// offer. The make-up list (ItemMakeUpScrollView) shares the list side.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "game/content/ItemRecords.h"

namespace vestara {

class Node;
class RecyclingList;

// One cell's model: an item; the extra last cell holds an empty item (id 0).
struct MyListItemModel {
    Item item;
    bool isLast = false;
};

// What both item lists share: the cell models, the remembered selected cell per category and the
// operations other screens call.
class ItemListView : public Behaviour {
public:
    std::vector<MyListItemModel> Data;
    // type id -> list index of the cell last shown selected in that category (the remembered cell)
    std::map<int32_t, int> recentSelectedID;
    RecyclingList* list = nullptr;
    Node* popupNoConnection = nullptr;
    Node* lockItemToolTips = nullptr;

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
};

class ItemScrollView : public ItemListView, public Singleton<ItemScrollView> {
public:
    void RetrieveDataAndUpdate() override;

    void Created() override;
    void Start() override;
};

}  // namespace vestara

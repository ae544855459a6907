// The new-item popup of a level that opens items: it gathers every item whose level_unlock is the
// reached level from the topic files of the topics offered in the player's country (each item
// once), then says how many ("+N items unlocked!", "+20 more items unlocked!" past 20) and shows
// their thumbnails in a grid, each with a loading mark until its picture arrives. The count waits
// for every topic file's answer (or failure). Prefab "progression/new_item_popup".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Routine.h"
#include "game/content/ItemRecords.h"

namespace vestara {

class Button;
class Node;
class Prefabs;
class RecyclingList;
class UIText;

class NewItemPopup : public Behaviour {
public:
    static constexpr int kShownCountLimit = 20;
    static constexpr float kGridDelay = 0.5f;
    static constexpr float kThumbFadeSeconds = 0.6f;

    UIText* description = nullptr;
    RecyclingList* list = nullptr;
    Button* btnConfirm = nullptr;
    std::vector<Item> itemUnlock;  // found so far, without duplicate ids
    bool isLoadDone = false;

    static NewItemPopup* Attach(Node& popup);

    // "+20 more items unlocked!" above 20, else "+N items unlocked!"; "" for none.
    static std::string CountText(size_t count);
    // Adds the items of one topic file's text at `level` that are not there yet; false when the
    // text does not parse.
    bool AddItemsOf(const std::string& text, int32_t level, const std::string& sourceName);
    bool IsExist(int32_t id) const;

    // Clears the text and starts the search for the items of level.
    void InitPopupNewItem(int32_t level);
    // Fills the grid with the items.
    void RetrieveDataAndUpdate(const std::vector<Item>& items);

private:
    Routine GetUnlockItem(int32_t level);
    Routine FillGrid();
    Node* MakeCell(Node& parent);
    void BindCell(int index, Node& cell);

    std::vector<Item> shown_;  // the grid's cells
    std::unique_ptr<Prefabs> prefabs_;
    uint64_t generation_ = 0;
};

}  // namespace vestara

// The views of one item list cell (prefabs ui/item_cell and ui/makeup_cell): its child nodes found
// once by name when the cell is made, and which list entry it is bound to. The item's state is
// never kept here: cells are recycled, so the list recomputes every look from the item on each
// refresh. The make-up cell has no buy block; its hire countdown sits outside the price block.
#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/core/Signal.h"

namespace vestara {

class Animator;
class Button;
class HireTimeLeft;
class Node;
class UIImage;
class UIText;

class MyListItemViewsHolder : public Component {
public:
    UIImage* background = nullptr;
    Node* thumbnailNode = nullptr;
    UIImage* thumbnail = nullptr;
    Button* tapTarget = nullptr;
    Node* priceBlock = nullptr;
    UIText* txtPrice = nullptr;
    Node* iconCash = nullptr;
    Node* iconGem = nullptr;
    Node* hireNode = nullptr;             // shown while the item is hired
    HireTimeLeft* hireTimeLeft = nullptr; // the countdown on the hire text
    Node* lockNode = nullptr;
    Button* btnLock = nullptr;
    Node* tick = nullptr;
    Node* buyBlock = nullptr;             // clothes cell only: price while the item is tried on
    UIText* txtBuyPrice = nullptr;
    Node* iconBuyCash = nullptr;
    Node* iconBuyGem = nullptr;
    Node* loading = nullptr;              // the spinner (child "loading", also used while wearing)
    Node* discountTag = nullptr;
    UIText* txtDiscount = nullptr;        // the sale badge's "N% OFF"
    Node* noConnection = nullptr;         // shown when the thumbnail could not be had
    Animator* animator = nullptr;         // the cell's clips ("buy": the buy sparkle)

    // The list entry shown and the list build it belongs to (-1: none yet).
    int index = -1;
    uint64_t generation = 0;
    // The newest thumbnail request; older answers are dropped.
    uint64_t thumbRequest = 0;

    ScopedConnection tapConnection;
    ScopedConnection lockConnection;

    // Finds the child nodes and adds the countdown; false (logged) without a background, a
    // thumbnail or a tap target.
    bool Collect();
};

}  // namespace vestara

// The cash and gem values of a road-map prize as its box and its level-bar marker show them: one
// currency in the one-currency group (its gem or its cash block with the value), two in the
// two-currency group (the gem value and the cash value).
#pragma once

#include <string>
#include <vector>

#include "game/shell/Currency.h"

namespace vestara {

class Node;
class PrefabBinder;
class UIText;

struct RoadMapRewardBlocks {
    Node* objReward1 = nullptr;
    Node* gemBlock = nullptr;
    UIText* txtGem1 = nullptr;
    Node* cashBlock = nullptr;
    UIText* txtCash1 = nullptr;
    Node* objReward2 = nullptr;
    UIText* txtGem2 = nullptr;
    UIText* txtCash2 = nullptr;

    // Binds "objReward1" (with "gem/txtValue", "cash/txtValue") and "objReward2" (with "txtGem",
    // "txtCash") below the binder's root; the binder reports what is missing.
    static RoadMapRewardBlocks Bind(PrefabBinder& bind);

    void Hide();
    // Shows the values, each after sign ("+" in a box, "" on a marker).
    void Show(const std::vector<CurrencyAmount>& pays, const std::string& sign);
    // The group shown now (the coin's start), or null.
    Node* Shown() const;
};

}  // namespace vestara

// The per-match price adjustment of a topic catalogue: the cash and gem ratios of remote
// configuration, the price given to free items, and the flash-sale discount. Prices are whole
// numbers; every step truncates toward zero.
#pragma once

#include <cstdint>

#include "game/content/ItemRecords.h"

namespace vestara {

struct ItemPriceRates {
    // Type ids the rules exempt: free skins stay free; bags keep their full price in a sale.
    static constexpr int32_t kSkinType = 41;
    static constexpr int32_t kNoDiscountType = 6;

    float item_soft_price_ratio = 1;
    float item_hard_price_ratio = 1;
    int32_t change_free_item_price = 0;
    bool isDiscount = false;  // the sale-off discount is running
    float discount_ratio = 1;

    // Applies the rates to every item of every category, in place.
    void Apply(ItemData& data) const;
    // One item's new price in a category of the given type id.
    int32_t Price(const Item& item, int32_t typeId) const;
};

}  // namespace vestara

#include "game/content/ItemPriceRates.h"

#include <cmath>
#include <limits>

namespace vestara {

namespace {

// price x ratio as the game computes it (single precision), truncated toward zero and kept in
// the int range whatever the configuration says.
int32_t Scaled(int32_t price, float ratio) {
    float v = static_cast<float>(price) * ratio;
    if (!std::isfinite(v)) return price;
    v = std::trunc(v);
    if (v >= static_cast<float>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (v <= static_cast<float>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

}  // namespace

int32_t ItemPriceRates::Price(const Item& item, int32_t typeId) const {
    int32_t price = item.price;
    if (item.price_unit == "1" && item_soft_price_ratio != 1) {
        price = Scaled(price, item_soft_price_ratio);
    } else if (item.price_unit == "2" && item_hard_price_ratio != 1) {
        price = Scaled(price, item_hard_price_ratio);
    }
    if (price == 0 && change_free_item_price != 0 && typeId != kSkinType) price = change_free_item_price;
    if (isDiscount && typeId != kNoDiscountType) price = Scaled(price, discount_ratio);
    return price;
}

void ItemPriceRates::Apply(ItemData& data) const {
    for (ItemType& type : data.types)
        for (Item& item : type.items) item.price = Price(item, type.type);
}

}  // namespace vestara

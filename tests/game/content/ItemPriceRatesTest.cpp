/*
 * Checks the price an item ends up with after the configured ratio, the replacement price for free
 * items and the discount. The first test asks Price for one item per case and passes the category
 * type along, since some types are exempt from a step. The second runs Apply over a whole ItemData
 * and reads the prices it changed in place.
 */
#include "game/content/ItemPriceRates.h"

#include <gtest/gtest.h>

namespace vestara {
namespace {

Item Priced(int32_t price, const char* unit) {
    Item item;
    item.price = price;
    item.price_unit = unit;
    return item;
}

// The combined case fixes the order: 5 * 0.1 truncates to 0, the item then counts as free and gets
// 40, and the discount halves that to 20. Any other order of the three steps would give 0 or 40.
TEST(ItemPriceRates, AppliesTheRatesInOrder) {
    struct Case {
        const char* what;
        ItemPriceRates rates;
        Item item;
        int32_t type;
        int32_t price;
    } cases[] = {
        {"cash ratio", {.item_soft_price_ratio = 1.5f}, Priced(100, "1"), 1, 150},
        {"gems untouched by the cash ratio", {.item_soft_price_ratio = 1.5f}, Priced(100, "2"), 1, 100},
        {"gem ratio truncates", {.item_hard_price_ratio = 1.5f}, Priced(5, "2"), 1, 7},
        {"free item gets the set price", {.change_free_item_price = 50}, Priced(0, "1"), 1, 50},
        {"a free skin stays free", {.change_free_item_price = 50}, Priced(0, "1"), 41, 0},
        {"discount 0.5 of 75", {.isDiscount = true, .discount_ratio = 0.5f}, Priced(75, "1"), 1, 37},
        {"bags keep their price in a sale", {.isDiscount = true, .discount_ratio = 0.5f}, Priced(75, "1"), 6, 75},
        {"no discount while it is off", {.isDiscount = false, .discount_ratio = 0.5f}, Priced(75, "1"), 1, 75},
        {"ratio, then free price, then discount",
         {.item_soft_price_ratio = 0.1f, .change_free_item_price = 40, .isDiscount = true, .discount_ratio = 0.5f},
         Priced(5, "1"), 1, 20},
        {"huge ratio stays in range", {.item_soft_price_ratio = 1e30f}, Priced(100, "1"), 1, 2147483647},
    };
    for (const auto& c : cases) EXPECT_EQ(c.rates.Price(c.item, c.type), c.price) << c.what;
}

TEST(ItemPriceRates, PricesEveryItemOfEveryCategory) {
    ItemData data;
    // 100 doubles to 200, the free item is still 0 after doubling and takes 30, and the free item
    // of type 41 is exempt.
    data.types = {ItemType{1, {Priced(100, "1"), Priced(0, "1")}}, ItemType{41, {Priced(0, "1")}}};
    ItemPriceRates{.item_soft_price_ratio = 2, .change_free_item_price = 30}.Apply(data);
    EXPECT_EQ(data.types[0].items[0].price, 200);
    EXPECT_EQ(data.types[0].items[1].price, 30);
    EXPECT_EQ(data.types[1].items[0].price, 0);
}

}  // namespace
}  // namespace vestara

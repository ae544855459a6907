// The shipped category table as tests build it: index order, type ids, kinds, accessory parents
// and drawing orders (the match rules address categories by their index in this list).
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

namespace vestara::testing {

struct CategoryRow {
    const char* name;
    int id;
    const char* category;
    int parent;
    int order;
};

inline const std::vector<CategoryRow>& Categories() {
    static const std::vector<CategoryRow> rows = {
        {"Dress", 1, "dress_up", 0, 32},      {"Top", 2, "dress_up", 0, 28},       {"Bottom", 3, "dress_up", 0, 24},
        {"Shoes", 4, "dress_up", 0, 20},      {"Earrings", 5, "dress_up", 0, 62},  {"Bag", 6, "dress_up", 0, 54},
        {"Necklace", 7, "dress_up", 0, 48},   {"Blush", 8, "make_up", 0, 14},      {"Eyebrows", 9, "make_up", 0, 12},
        {"Hair", 10, "dress_up", 0, 66},      {"Lens", 11, "make_up", 0, 10},      {"Lips", 12, "make_up", 0, 16},
        {"Flowers", 13, "dress_up", 0, 72},   {"Facemask", 14, "dress_up", 0, 56}, {"Glass", 15, "dress_up", 0, 60},
        {"Socks", 16, "dress_up", 0, 6},      {"Tattoo", 17, "dress_up", 0, 4},    {"Jacket", 18, "dress_up", 0, 40},
        {"Specials", 19, "dress_up", 45, 80}, {"Scarf", 29, "dress_up", 45, 50},   {"Belt", 21, "dress_up", 45, 36},
        {"Hat", 32, "dress_up", 45, 70},      {"Bracelet", 23, "dress_up", 45, 46}, {"Stolecape", 30, "dress_up", 45, 52},
        {"Gloves", 25, "dress_up", 45, 44},   {"Wings", 31, "dress_up", 45, 78},   {"Pin", 27, "dress_up", 45, 74},
        {"Mask", 28, "dress_up", 45, 58},     {"Eyes", 33, "make_up", 0, 8},       {"Skin", 41, "dress_up", 0, 2},
        {"Ballon", 35, "dress_up", 45, 82},   {"Veil", 34, "dress_up", 45, 76},    {"Accessory", 45, "dress_up", 0, 0},
    };
    return rows;
}

// The table as the task file's "types" list.
inline nlohmann::json CategoriesJson() {
    nlohmann::json types = nlohmann::json::array();
    for (const CategoryRow& c : Categories())
        types.push_back({{"id", c.id}, {"name", c.name}, {"category", c.category}, {"parent_id", c.parent},
                         {"order_layer", c.order}});
    return types;
}

}  // namespace vestara::testing

// The item catalogue of one topic (file "topic_<id>.json"): items grouped by category. Plain data;
// JSON keys are the field names (mapping in ContentJson.cpp). Picture fields are relative paths
// ending in ".bytes" that the content loader turns into pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace vestara {

// An item's score in one style.
struct ItemPoint {
    int32_t id = 0;  // style id (Info.id)
    float score = 0;
    bool operator==(const ItemPoint&) const = default;
};

struct Item {
    int32_t id = 0;           // unique across all categories
    std::string image;        // picture worn on the model
    int32_t price = 0;        // 0 = free; -1 at run time for a hired item
    std::string price_unit;   // "1" = cash, "2" = gems
    float pos_x = 0;          // picture centre in design pixels (750 x 1334, y down)
    float pos_y = 0;
    std::vector<ItemPoint> styles;  // the first entry's score is the base score
    std::string thumb_top;    // back layer picture, or one of the two markers below; empty = none
    std::string thumb_bottom; // list thumbnail
    int32_t level_unlock = 0;
    int32_t in_local = 0;     // 1 = pictures shipped with the app
    std::vector<int32_t> models;
    int32_t vip = 0;
    bool operator==(const Item&) const = default;

    // Reserved thumb_top values.
    static constexpr const char* kShoeMaskMarker = "uploads/item/black.png.bytes";
    static constexpr const char* kHeadNoMaskMarker = "uploads/item/item_head.png.bytes";
};

// The items of one category, in catalogue order.
struct ItemType {
    int32_t type = 0;  // Types.id
    std::vector<Item> items;
    bool operator==(const ItemType&) const = default;
};

struct ItemData {
    int32_t version = 0;
    std::vector<ItemType> types;
    bool operator==(const ItemData&) const = default;
};

void FromJson(const nlohmann::json& j, ItemPoint& r);
void ToJson(nlohmann::ordered_json& j, const ItemPoint& r);
void FromJson(const nlohmann::json& j, Item& r);
void ToJson(nlohmann::ordered_json& j, const Item& r);
void FromJson(const nlohmann::json& j, ItemType& r);
void ToJson(nlohmann::ordered_json& j, const ItemType& r);
void FromJson(const nlohmann::json& j, ItemData& r);
void ToJson(nlohmann::ordered_json& j, const ItemData& r);

}  // namespace vestara

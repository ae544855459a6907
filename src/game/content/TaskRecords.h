// The task list (file "tasks.json"): the tasks, the item categories and the style names. The
// position of a category in `types` is its category index. Plain data; JSON keys are the field
// names (mapping in ContentJson.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/content/TopicRecords.h"

namespace vestara {

struct TaskGame {
    int32_t id = 0;
    LanguageString name;
    LanguageString description;
    std::string cover;
    std::string background;
    int32_t require_topic = 0;
    int32_t category_id = 0;  // 1 = normal matches; event matches use the others
    std::vector<Filter> require_styles;
    std::vector<int32_t> filter_types;  // type ids available in this task
    int32_t group_level_id = 0;         // LevelTask.id
    int32_t in_local = 0;
    bool operator==(const TaskGame&) const = default;
};

// One item category.
struct Types {
    int32_t id = 0;
    std::string name;
    std::string category;  // "dress_up" or "make_up"
    std::string icon;
    std::string icon_selected;
    int32_t lv_unlock_id = 0;  // GroupTypeLevel.id
    int32_t parent_id = 0;     // accessory sub-categories: the parent's type id
    int32_t order_layer = 0;   // drawing order of the category's slot
    int32_t order_num = 0;     // button order
    int32_t vip = 0;
    bool operator==(const Types&) const = default;

    static constexpr const char* kMakeUp = "make_up";
    static constexpr const char* kDressUp = "dress_up";
    bool IsMakeUp() const { return category == kMakeUp; }
};

// A style name.
struct Info {
    int32_t id = 0;
    std::string name;
    bool operator==(const Info&) const = default;
};

struct TaskData {
    int32_t version = 0;
    std::vector<TaskGame> tasks;
    std::vector<Types> types;
    std::vector<Info> styles;
    bool operator==(const TaskData&) const = default;
};

void FromJson(const nlohmann::json& j, TaskGame& r);
void ToJson(nlohmann::ordered_json& j, const TaskGame& r);
void FromJson(const nlohmann::json& j, Types& r);
void ToJson(nlohmann::ordered_json& j, const Types& r);
void FromJson(const nlohmann::json& j, Info& r);
void ToJson(nlohmann::ordered_json& j, const Info& r);
void FromJson(const nlohmann::json& j, TaskData& r);
void ToJson(nlohmann::ordered_json& j, const TaskData& r);

}  // namespace vestara

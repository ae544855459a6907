// Content-catalogue records that arrive through remote configuration: the change log, the model
// catalogue, the level tables and the item ordering control. Plain data; JSON keys are the field
// names (mapping in ContentRecords.cpp, rules in io/JsonRecord.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace vestara {

// The newest version of one content file on the content server.
struct DataVersion {
    std::string file;  // only its last path component names the file
    int32_t version = 0;
    bool operator==(const DataVersion&) const = default;
};

struct ChangeLog {
    std::vector<DataVersion> changeLogs_android;
    std::vector<DataVersion> changeLogs_ios;  // the other platform's list; kept, never read
    bool operator==(const ChangeLog&) const = default;
};

// What a model wears in one slot when nothing is chosen.
struct DefaultItem {
    int32_t type_id = 0;
    std::string image;
    float pos_x = 0;
    float pos_y = 0;
    bool operator==(const DefaultItem&) const = default;
};

struct Model {
    int32_t id = 0;
    std::string name;
    std::string image;
    std::string thumb;
    std::vector<DefaultItem> default_items;
    int32_t sort_order = 0;
    bool operator==(const Model&) const = default;
};

struct ModelData {
    std::vector<Model> models;
    bool operator==(const ModelData&) const = default;
};

// One row of the task level table.
struct LevelTask {
    int32_t id = 0;
    int32_t from = 0;
    int32_t to = 0;
    int32_t winProbility = 0;
    int32_t winWeight = 0;
    float randomFactor = 0;
    int32_t reward = 0;
    int32_t currency = 0;  // 1 = cash, otherwise gems
    bool operator==(const LevelTask&) const = default;
};

struct GroupLevelTask {
    std::vector<LevelTask> groupLevelTask;
    bool operator==(const GroupLevelTask&) const = default;
};

// One row of the topic level table.
struct LevelTopic {
    int32_t id = 0;
    std::string name;
    int32_t level = 0;
    bool operator==(const LevelTopic&) const = default;
};

struct GroupLevelTopic {
    std::vector<LevelTopic> groupLevelTopics;
    bool operator==(const GroupLevelTopic&) const = default;
};

// One row of the category level table.
struct GroupTypeLevel {
    int32_t id = 0;
    std::string name;
    int32_t level = 0;
    bool operator==(const GroupTypeLevel&) const = default;
};

struct GroupTypeLevelData {
    std::vector<GroupTypeLevel> groupLevelType;
    bool operator==(const GroupTypeLevelData&) const = default;
};

// Item ordering control of the item lists.
struct SortItemData {
    int32_t level = 0;
    int32_t itemCount = 0;
    bool operator==(const SortItemData&) const = default;
};

// The latest and the minimum app versions (text compared).
struct VersionControl {
    std::string lastestVersion;
    std::string minVersion;
    bool operator==(const VersionControl&) const = default;
};

void FromJson(const nlohmann::json& j, DataVersion& r);
void ToJson(nlohmann::ordered_json& j, const DataVersion& r);
void FromJson(const nlohmann::json& j, ChangeLog& r);
void ToJson(nlohmann::ordered_json& j, const ChangeLog& r);
void FromJson(const nlohmann::json& j, DefaultItem& r);
void ToJson(nlohmann::ordered_json& j, const DefaultItem& r);
void FromJson(const nlohmann::json& j, Model& r);
void ToJson(nlohmann::ordered_json& j, const Model& r);
void FromJson(const nlohmann::json& j, ModelData& r);
void ToJson(nlohmann::ordered_json& j, const ModelData& r);
void FromJson(const nlohmann::json& j, LevelTask& r);
void ToJson(nlohmann::ordered_json& j, const LevelTask& r);
void FromJson(const nlohmann::json& j, GroupLevelTask& r);
void ToJson(nlohmann::ordered_json& j, const GroupLevelTask& r);
void FromJson(const nlohmann::json& j, LevelTopic& r);
void ToJson(nlohmann::ordered_json& j, const LevelTopic& r);
void FromJson(const nlohmann::json& j, GroupLevelTopic& r);
void ToJson(nlohmann::ordered_json& j, const GroupLevelTopic& r);
void FromJson(const nlohmann::json& j, GroupTypeLevel& r);
void ToJson(nlohmann::ordered_json& j, const GroupTypeLevel& r);
void FromJson(const nlohmann::json& j, GroupTypeLevelData& r);
void ToJson(nlohmann::ordered_json& j, const GroupTypeLevelData& r);
void FromJson(const nlohmann::json& j, SortItemData& r);
void ToJson(nlohmann::ordered_json& j, const SortItemData& r);
void FromJson(const nlohmann::json& j, VersionControl& r);
void ToJson(nlohmann::ordered_json& j, const VersionControl& r);

}  // namespace vestara

// The topic list (file "topics.json") and the small records it shares with the task list. Plain
// data; JSON keys are the field names (mapping in ContentJson.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace vestara {

// Display names of a topic; the game shows `en`.
struct Locale {
    std::string vi;
    std::string en;
    bool operator==(const Locale&) const = default;
};

// Task title and text; the game shows `en`.
struct LanguageString {
    std::string vi;
    std::string en;
    bool operator==(const LanguageString&) const = default;
};

// A weight for a type id (topic factors) or a style id (task styles).
struct Filter {
    int32_t id = 0;
    float factor = 0;
    bool operator==(const Filter&) const = default;
};

struct Topic {
    int32_t id = 0;  // its catalogue is "topic_" + id + ".json"
    std::string name;
    std::string image;  // empty: the topic is not offered
    int32_t group_level_id = 0;
    int32_t in_local = 0;
    Locale locale;
    int32_t vip = 0;
    std::vector<std::string> countries;  // a first entry "ALL" means everywhere
    std::vector<Filter> factor_types;
    bool operator==(const Topic&) const = default;
};

struct TopicData {
    int32_t version = 0;
    std::vector<Topic> topics;
    bool operator==(const TopicData&) const = default;
};

void FromJson(const nlohmann::json& j, Locale& r);
void ToJson(nlohmann::ordered_json& j, const Locale& r);
void FromJson(const nlohmann::json& j, LanguageString& r);
void ToJson(nlohmann::ordered_json& j, const LanguageString& r);
void FromJson(const nlohmann::json& j, Filter& r);
void ToJson(nlohmann::ordered_json& j, const Filter& r);
void FromJson(const nlohmann::json& j, Topic& r);
void ToJson(nlohmann::ordered_json& j, const Topic& r);
void FromJson(const nlohmann::json& j, TopicData& r);
void ToJson(nlohmann::ordered_json& j, const TopicData& r);

}  // namespace vestara

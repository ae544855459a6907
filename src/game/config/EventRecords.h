// The timed-event catalogue as published: running and announced events with their reward tiers.
// Plain data; JSON keys are the field names (mapping in EventRecords.cpp). Money fields ending in
// _gem are cash, those ending in _ticket are gems.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace vestara {

// One reward tier by final rank.
struct RewardsEventModel {
    int32_t from = 0;
    int32_t to = 0;
    int32_t reward_gem = 0;
    int32_t reward_ticket = 0;
    bool operator==(const RewardsEventModel&) const = default;
};

struct EventModel {
    int32_t event_id = 0;
    std::string name;
    std::string description;
    int32_t topic_id = 0;
    int32_t min_score = 0;
    int32_t max_score = 0;
    std::string banner;
    std::string icon;
    std::string thumb;
    std::string bg_color;
    int32_t level_unlock = 0;
    int32_t unlock_by_gem = 0;
    int32_t unlock_by_ticket = 0;
    int32_t entry_fee_gem = 0;
    std::vector<std::string> countries;
    int32_t start_date = 0;
    int32_t end_date = 0;
    int32_t vip = 0;
    std::vector<RewardsEventModel> rewards;
    bool operator==(const EventModel&) const = default;
};

struct EventMode {
    std::vector<EventModel> current;
    std::vector<EventModel> next;
    bool operator==(const EventMode&) const = default;
};

void FromJson(const nlohmann::json& j, RewardsEventModel& r);
void ToJson(nlohmann::ordered_json& j, const RewardsEventModel& r);
void FromJson(const nlohmann::json& j, EventModel& r);
void ToJson(nlohmann::ordered_json& j, const EventModel& r);
void FromJson(const nlohmann::json& j, EventMode& r);
void ToJson(nlohmann::ordered_json& j, const EventMode& r);

}  // namespace vestara

// The content server's leaderboard answer (api/event/<id>). Plain data; JSON keys are the field
// names (mapping in ContentJson.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace vestara {

// One leaderboard line.
struct EventUserModel {
    std::string name;
    std::string avatar;
    std::vector<int32_t> scores;  // cumulative total at the end of each event day
    bool isPlayer = false;
    bool operator==(const EventUserModel&) const = default;
};

struct DataReponse {
    std::vector<EventUserModel> leader_boards;
    bool operator==(const DataReponse&) const = default;
};

struct ResponseAPI {
    std::string success;
    int32_t code = 0;
    DataReponse data;
    bool operator==(const ResponseAPI&) const = default;
};

void FromJson(const nlohmann::json& j, EventUserModel& r);
void ToJson(nlohmann::ordered_json& j, const EventUserModel& r);
void FromJson(const nlohmann::json& j, DataReponse& r);
void ToJson(nlohmann::ordered_json& j, const DataReponse& r);
void FromJson(const nlohmann::json& j, ResponseAPI& r);
void ToJson(nlohmann::ordered_json& j, const ResponseAPI& r);

}  // namespace vestara

// The road-map records: prize entries by player level with their free and premium boxes. The
// remote value is kept as text and parsed by the player profile. Plain data; JSON keys are the
// field names (mapping in RoadMapRecords.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace vestara {

struct SubReward {
    std::string type;  // "GEM" or "CASH"; other types are neither shown nor paid
    int32_t value = 0;
    bool operator==(const SubReward&) const = default;
};

struct RoadMapPrize {
    int32_t level = 0;
    std::string text_free;
    std::string text_premium;
    std::string tooltip_free;
    std::string tooltip_premium;
    std::string banner_free;
    std::string banner_premium;
    std::vector<SubReward> free;
    std::vector<SubReward> premium;
    bool operator==(const RoadMapPrize&) const = default;
};

struct RoadMapPrizeData {
    std::vector<RoadMapPrize> roadMapPrizes;  // ascending level
    bool operator==(const RoadMapPrizeData&) const = default;
};

void FromJson(const nlohmann::json& j, SubReward& r);
void ToJson(nlohmann::ordered_json& j, const SubReward& r);
void FromJson(const nlohmann::json& j, RoadMapPrize& r);
void ToJson(nlohmann::ordered_json& j, const RoadMapPrize& r);
void FromJson(const nlohmann::json& j, RoadMapPrizeData& r);
void ToJson(nlohmann::ordered_json& j, const RoadMapPrizeData& r);

}  // namespace vestara

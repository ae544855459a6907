// Records of the daily features as published: missions, the prize wheel, the login calendar, the
// gift box, the daily gift, the flash sale and the more-games list. Plain data; JSON keys are the
// field names (mapping in DailyRecords.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace vestara {

struct Mission {
    int32_t rewardValue = 0;
    std::string rewardType;  // "SOFT" or "HARD"
    int32_t require = 0;
    std::string title;
    std::string missionType;  // the progress key
    bool operator==(const Mission&) const = default;
};

struct MissionByDay {
    int32_t day = 0;
    int32_t rewardValue = 0;
    std::string rewardType;
    std::vector<Mission> missions;
    bool operator==(const MissionByDay&) const = default;
};

struct DailyMissionData {
    std::vector<MissionByDay> listMissionByDay;
    std::vector<std::string> typeOfMissions;
    bool operator==(const DailyMissionData&) const = default;
};

// One sector of the prize wheel.
struct DailySpinRewardData {
    std::string reward_type;  // "SOFT" pays cash, anything else gems
    int32_t value = 0;
    int32_t ratio = 0;  // weight in percent
    std::string type;
    bool operator==(const DailySpinRewardData&) const = default;
};

struct DailySpinData {
    std::vector<DailySpinRewardData> dailySpinRewardData;
    bool operator==(const DailySpinData&) const = default;
};

// One day of the login calendar.
struct RewardDailyLogin {
    std::string type;  // "SOFT" pays cash, anything else gems
    int32_t value = 0;
    bool operator==(const RewardDailyLogin&) const = default;
};

struct DailyLogin {
    std::vector<RewardDailyLogin> rewards;
    bool operator==(const DailyLogin&) const = default;
};

struct GiftBox {
    int32_t scoreGift = 0;
    int32_t rewardSoftCurrency = 0;
    int32_t rewardHardCurrency = 0;
    bool operator==(const GiftBox&) const = default;
};

// The once-a-day gift.
struct RewardDailyVip {
    int32_t rewardSoftCurrency = 0;
    int32_t rewardHardCurrency = 0;
    bool operator==(const RewardDailyVip&) const = default;
};

// The flash sale.
struct SaleOff {
    int32_t start_date = 0;
    int32_t end_date = 0;
    float discount_ratio = 0;
    int32_t minutes_off = 0;
    int32_t video_number = 0;
    std::string url_title;
    std::string url_frame;
    std::string url_rope;
    bool operator==(const SaleOff&) const = default;
};

struct Moregame {
    std::string icon;
    std::string banner;
    std::string description;
    std::string package_name_anddroid;
    std::string one_link_android;
    std::string bundleID_ios;
    std::string one_link_ios;
    int32_t in_local = 0;
    bool operator==(const Moregame&) const = default;
};

struct MoregameData {
    int32_t level_show = 0;
    std::vector<Moregame> list_game;
    bool operator==(const MoregameData&) const = default;
};

void FromJson(const nlohmann::json& j, Mission& r);
void ToJson(nlohmann::ordered_json& j, const Mission& r);
void FromJson(const nlohmann::json& j, MissionByDay& r);
void ToJson(nlohmann::ordered_json& j, const MissionByDay& r);
void FromJson(const nlohmann::json& j, DailyMissionData& r);
void ToJson(nlohmann::ordered_json& j, const DailyMissionData& r);
void FromJson(const nlohmann::json& j, DailySpinRewardData& r);
void ToJson(nlohmann::ordered_json& j, const DailySpinRewardData& r);
void FromJson(const nlohmann::json& j, DailySpinData& r);
void ToJson(nlohmann::ordered_json& j, const DailySpinData& r);
void FromJson(const nlohmann::json& j, RewardDailyLogin& r);
void ToJson(nlohmann::ordered_json& j, const RewardDailyLogin& r);
void FromJson(const nlohmann::json& j, DailyLogin& r);
void ToJson(nlohmann::ordered_json& j, const DailyLogin& r);
void FromJson(const nlohmann::json& j, GiftBox& r);
void ToJson(nlohmann::ordered_json& j, const GiftBox& r);
void FromJson(const nlohmann::json& j, RewardDailyVip& r);
void ToJson(nlohmann::ordered_json& j, const RewardDailyVip& r);
void FromJson(const nlohmann::json& j, SaleOff& r);
void ToJson(nlohmann::ordered_json& j, const SaleOff& r);
void FromJson(const nlohmann::json& j, Moregame& r);
void ToJson(nlohmann::ordered_json& j, const Moregame& r);
void FromJson(const nlohmann::json& j, MoregameData& r);
void ToJson(nlohmann::ordered_json& j, const MoregameData& r);

}  // namespace vestara

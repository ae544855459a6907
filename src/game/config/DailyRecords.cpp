/*
 * Maps the daily-feature records to and from JSON, one FromJson and ToJson pair per record, with
 * no state and no checks of the values. Text read from configuration goes through the FromJson
 * side into plain structs; ToJson writes the same fields back. Records that hold lists of other
 * records rely on the element's own pair, so a wheel, a calendar or a mission plan is converted
 * level by level. In each pair the key strings and their order match, and a field added to one
 * side has to be added to the other or it is lost on a round trip.
 */
#include "game/config/DailyRecords.h"

#include "io/JsonRecord.h"

namespace vestara {

// The key is spelled out apart from the member, so renaming the member alone keeps the published
// format, while changing the string alone stops matching existing JSON.
void FromJson(const nlohmann::json& j, Mission& r) {
    Read(j, "rewardValue", r.rewardValue);
    Read(j, "rewardType", r.rewardType);
    Read(j, "require", r.require);
    Read(j, "title", r.title);
    Read(j, "missionType", r.missionType);
}

// The target is an ordered_json, which keeps insertion order, so the order of these calls is the
// order of the keys in the output.
void ToJson(nlohmann::ordered_json& j, const Mission& r) {
    Write(j, "rewardValue", r.rewardValue);
    Write(j, "rewardType", r.rewardType);
    Write(j, "require", r.require);
    Write(j, "title", r.title);
    Write(j, "missionType", r.missionType);
}

// The day carries a reward of its own under the same two keys a Mission uses; the nesting level
// tells them apart, since the missions' rewards sit inside the missions array.
void FromJson(const nlohmann::json& j, MissionByDay& r) {
    Read(j, "day", r.day);
    Read(j, "rewardValue", r.rewardValue);
    Read(j, "rewardType", r.rewardType);
    Read(j, "missions", r.missions);
}

void ToJson(nlohmann::ordered_json& j, const MissionByDay& r) {
    Write(j, "day", r.day);
    Write(j, "rewardValue", r.rewardValue);
    Write(j, "rewardType", r.rewardType);
    Write(j, "missions", r.missions);
}

// Two parallel lists are read without being matched against each other, so a missionType that
// typeOfMissions does not list passes through here.
void FromJson(const nlohmann::json& j, DailyMissionData& r) {
    Read(j, "listMissionByDay", r.listMissionByDay);
    Read(j, "typeOfMissions", r.typeOfMissions);
}

void ToJson(nlohmann::ordered_json& j, const DailyMissionData& r) {
    Write(j, "listMissionByDay", r.listMissionByDay);
    Write(j, "typeOfMissions", r.typeOfMissions);
}

// Here reward_type and type are two separate keys with separate members; only reward_type chooses
// the currency, so the two must not be swapped or merged.
void FromJson(const nlohmann::json& j, DailySpinRewardData& r) {
    Read(j, "reward_type", r.reward_type);
    Read(j, "value", r.value);
    Read(j, "ratio", r.ratio);
    Read(j, "type", r.type);
}

void ToJson(nlohmann::ordered_json& j, const DailySpinRewardData& r) {
    Write(j, "reward_type", r.reward_type);
    Write(j, "value", r.value);
    Write(j, "ratio", r.ratio);
    Write(j, "type", r.type);
}

// The sectors sit in an array under one key of an object, not as a bare array at the top of the
// text.
void FromJson(const nlohmann::json& j, DailySpinData& r) {
    Read(j, "dailySpinRewardData", r.dailySpinRewardData);
}

void ToJson(nlohmann::ordered_json& j, const DailySpinData& r) {
    Write(j, "dailySpinRewardData", r.dailySpinRewardData);
}

// The currency is under "type" here, while a wheel sector keeps it under "reward_type"; the two
// records are not interchangeable even though both pair a currency with an amount.
void FromJson(const nlohmann::json& j, RewardDailyLogin& r) {
    Read(j, "type", r.type);
    Read(j, "value", r.value);
}

void ToJson(nlohmann::ordered_json& j, const RewardDailyLogin& r) {
    Write(j, "type", r.type);
    Write(j, "value", r.value);
}

void FromJson(const nlohmann::json& j, DailyLogin& r) {
    Read(j, "rewards", r.rewards);
}

void ToJson(nlohmann::ordered_json& j, const DailyLogin& r) {
    Write(j, "rewards", r.rewards);
}

void FromJson(const nlohmann::json& j, GiftBox& r) {
    Read(j, "scoreGift", r.scoreGift);
    Read(j, "rewardSoftCurrency", r.rewardSoftCurrency);
    Read(j, "rewardHardCurrency", r.rewardHardCurrency);
}

void ToJson(nlohmann::ordered_json& j, const GiftBox& r) {
    Write(j, "scoreGift", r.scoreGift);
    Write(j, "rewardSoftCurrency", r.rewardSoftCurrency);
    Write(j, "rewardHardCurrency", r.rewardHardCurrency);
}

void FromJson(const nlohmann::json& j, RewardDailyVip& r) {
    Read(j, "rewardSoftCurrency", r.rewardSoftCurrency);
    Read(j, "rewardHardCurrency", r.rewardHardCurrency);
}

void ToJson(nlohmann::ordered_json& j, const RewardDailyVip& r) {
    Write(j, "rewardSoftCurrency", r.rewardSoftCurrency);
    Write(j, "rewardHardCurrency", r.rewardHardCurrency);
}

// The dates go into 32-bit integers and the ratio into a float as published; no step here checks
// that start_date comes before end_date or that the ratio lies in a range.
void FromJson(const nlohmann::json& j, SaleOff& r) {
    Read(j, "start_date", r.start_date);
    Read(j, "end_date", r.end_date);
    Read(j, "discount_ratio", r.discount_ratio);
    Read(j, "minutes_off", r.minutes_off);
    Read(j, "video_number", r.video_number);
    Read(j, "url_title", r.url_title);
    Read(j, "url_frame", r.url_frame);
    Read(j, "url_rope", r.url_rope);
}

void ToJson(nlohmann::ordered_json& j, const SaleOff& r) {
    Write(j, "start_date", r.start_date);
    Write(j, "end_date", r.end_date);
    Write(j, "discount_ratio", r.discount_ratio);
    Write(j, "minutes_off", r.minutes_off);
    Write(j, "video_number", r.video_number);
    Write(j, "url_title", r.url_title);
    Write(j, "url_frame", r.url_frame);
    Write(j, "url_rope", r.url_rope);
}

void FromJson(const nlohmann::json& j, Moregame& r) {
    Read(j, "icon", r.icon);
    Read(j, "banner", r.banner);
    Read(j, "description", r.description);
    // The spelling "anddroid" is part of the JSON format and is the same in the reader and the
    // writer; changing it in one place would break the round trip.
    Read(j, "package_name_anddroid", r.package_name_anddroid);
    Read(j, "one_link_android", r.one_link_android);
    Read(j, "bundleID_ios", r.bundleID_ios);
    Read(j, "one_link_ios", r.one_link_ios);
    Read(j, "in_local", r.in_local);
}

void ToJson(nlohmann::ordered_json& j, const Moregame& r) {
    Write(j, "icon", r.icon);
    Write(j, "banner", r.banner);
    Write(j, "description", r.description);
    Write(j, "package_name_anddroid", r.package_name_anddroid);
    Write(j, "one_link_android", r.one_link_android);
    Write(j, "bundleID_ios", r.bundleID_ios);
    Write(j, "one_link_ios", r.one_link_ios);
    Write(j, "in_local", r.in_local);
}

// The one level_show applies to the list as a whole; the games themselves carry no level.
void FromJson(const nlohmann::json& j, MoregameData& r) {
    Read(j, "level_show", r.level_show);
    Read(j, "list_game", r.list_game);
}

void ToJson(nlohmann::ordered_json& j, const MoregameData& r) {
    Write(j, "level_show", r.level_show);
    Write(j, "list_game", r.list_game);
}

}  // namespace vestara

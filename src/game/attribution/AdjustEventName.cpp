/*
 * Translates between the marketing event enumeration and its text through one table indexed by the
 * enum value.
 */
#include "game/attribution/AdjustEventName.h"

#include <array>

namespace vestara {

namespace {
// The order must match the enumeration exactly, since the position is the value: pass_lv5 is 19
// and so is its text. An extra entry fails to compile, but a missing one leaves a null pointer at
// the end, which neither function below can handle.
constexpr std::array<const char*, static_cast<size_t>(AdjustEventName::kCount)> kNames{
    "session_start",       "first_open",          "ad_reward_impression", "normal_buy_item_cash",
    "normal_buy_item_gem", "normal_buy_item_ad",  "event_buy_item_cash",  "event_buy_item_gem",
    "event_buy_item_ad",   "normal_x3_cash",      "event_x3_cash",        "change_topic",
    "normal_win_match",    "normal_lose_match",   "event_win_match",      "event_lose_match",
    "pass_lv1",            "pass_lv2",            "pass_lv3",             "pass_lv5",
    "pass_lv8",            "pass_lv10",           "pass_lv15",            "pass_lv20",
    "pass_lv30",           "pass_lv40",           "pass_lv50",            "d0_ad_reward_1imps",
    "d0_ad_reward_2imps",  "d0_ad_reward_3imps",  "d0_ad_reward_4imps",   "d0_ad_reward_5imps",
    "d0_ad_reward_10imps", "d0_ad_reward_15imps", "d0_ad_reward_20imps",  "items_submitted",
    "Impression_Ads_Revenue", "d1_retention",     "d3_retention",         "d7_retention",
    "d14_retention",       "d30_retention",       "d60_retention"};
}  // namespace

std::string AdjustEventNameText(AdjustEventName name) {
    int i = static_cast<int>(name);
    // kCount is refused too, as it equals the table's size.
    if (i < 0 || i >= static_cast<int>(kNames.size())) return {};
    return kNames[static_cast<size_t>(i)];
}

// The match is exact, including case: "Impression_Ads_Revenue" is found, its lower-case form gives
// nullopt.
std::optional<AdjustEventName> AdjustEventNameFromText(std::string_view text) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (text == kNames[i]) return static_cast<AdjustEventName>(i);
    return std::nullopt;
}

}  // namespace vestara

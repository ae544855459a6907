// The names of the marketing events sent to the first attribution service; each is identified
// there by a token from the build settings.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vestara {

enum class AdjustEventName : int {
    session_start = 0,
    first_open,
    ad_reward_impression,
    normal_buy_item_cash,
    normal_buy_item_gem,
    normal_buy_item_ad,
    event_buy_item_cash,
    event_buy_item_gem,
    event_buy_item_ad,
    normal_x3_cash,
    event_x3_cash,
    change_topic,
    normal_win_match,
    normal_lose_match,
    event_win_match,
    event_lose_match,
    pass_lv1,
    pass_lv2,
    pass_lv3,
    pass_lv5,
    pass_lv8,
    pass_lv10,
    pass_lv15,
    pass_lv20,
    pass_lv30,
    pass_lv40,
    pass_lv50,
    d0_ad_reward_1imps,
    d0_ad_reward_2imps,
    d0_ad_reward_3imps,
    d0_ad_reward_4imps,
    d0_ad_reward_5imps,
    d0_ad_reward_10imps,
    d0_ad_reward_15imps,
    d0_ad_reward_20imps,
    items_submitted,
    Impression_Ads_Revenue,
    d1_retention,
    d3_retention,
    d7_retention,
    d14_retention,
    d30_retention,
    d60_retention,
    kCount
};

// The value's name as spelled above ("" outside the enumeration).
std::string AdjustEventNameText(AdjustEventName name);
std::optional<AdjustEventName> AdjustEventNameFromText(std::string_view text);

}  // namespace vestara

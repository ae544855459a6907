// What a rewarded ad is shown for. The value's name is the placement name given to the ad
// network and the placement of the attribution event for a displayed rewarded ad.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vestara {

enum class RewardedState : int {
    Normal_Hire_Item = 0,
    Event_Hire_Item,
    X_Cash,
    Shop_Free_Cash,
    More_Spin,
    Change_Topic,
    Open_Gift,
    Increase_Gift,
    Popup_Free_Cash,
    Unlocl_Event,
    Play_Event,
    Get_Discount,
    Get_Pack_Saleoff,
    daily_reward_x2,
    daily_next_reward,
    unlock_next_avatar,
};

// The value's name as spelled above ("null" for a value outside the enumeration).
std::string RewardedStateName(RewardedState state);
// The value of that name (spelled exactly as above), or nullopt.
std::optional<RewardedState> RewardedStateFromName(std::string_view name);

}  // namespace vestara

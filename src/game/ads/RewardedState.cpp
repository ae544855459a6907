#include "game/ads/RewardedState.h"

#include "game/ads/RewardedPlacementName.h"

#include <array>

namespace vestara {

std::string RewardedStateName(RewardedState state) {
    static constexpr std::array<const char*, 16> kNames{
        "Normal_Hire_Item", "Event_Hire_Item", "X_Cash",        "Shop_Free_Cash",   "More_Spin",
        "Change_Topic",     "Open_Gift",       "Increase_Gift", "Popup_Free_Cash",  "Unlocl_Event",
        "Play_Event",       "Get_Discount",    "Get_Pack_Saleoff", "daily_reward_x2", "daily_next_reward",
        "unlock_next_avatar"};
    int i = static_cast<int>(state);
    if (i < 0 || i >= static_cast<int>(kNames.size())) return "null";
    return kNames[static_cast<size_t>(i)];
}

std::string RewardedPlacementNameText(RewardedPlacementName placement) {
    static constexpr std::array<const char*, 22> kNames{
        "HireItem",           "NotEnoughCashBuyItem",        "XCash",
        "ChangeTopic",        "EventJoin",                   "EventPlay",
        "NotEnoughCashJoinEvent", "NotEnoughCashPlayEvent",  "FreeCashAddCashGameplay",
        "FreeCashAddGemGameplay", "FreeCashNotEnoughGemBuyItem", "FreeCashNotEnoughGemJoinEvent",
        "Spin",               "FreeCashShopHome",            "FreeCashAddCashHome",
        "FreeCashAddGemHome", "OpenGift",                    "IncreaseGift",
        "DailyNextReward",    "X2DailyReward",               "SaleOff",
        "UnlockAvatar"};
    int i = static_cast<int>(placement);
    if (i < 0 || i >= static_cast<int>(kNames.size())) return "null";
    return kNames[static_cast<size_t>(i)];
}

}  // namespace vestara

// Where a rewarded ad was offered, for analytics (IronsourceController::GetRewardedPlacementName
// gives its text).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vestara {

enum class RewardedPlacementName : int {
    HireItem = 0,
    NotEnoughCashBuyItem,
    XCash,
    ChangeTopic,
    EventJoin,
    EventPlay,
    NotEnoughCashJoinEvent,
    NotEnoughCashPlayEvent,
    FreeCashAddCashGameplay,
    FreeCashAddGemGameplay,
    FreeCashNotEnoughGemBuyItem,
    FreeCashNotEnoughGemJoinEvent,
    Spin,
    FreeCashShopHome,
    FreeCashAddCashHome,
    FreeCashAddGemHome,
    OpenGift,
    IncreaseGift,
    DailyNextReward,
    X2DailyReward,
    SaleOff,
    UnlockAvatar,
};

// The value's name as spelled above ("null" outside the enumeration).
std::string RewardedPlacementNameText(RewardedPlacementName placement);
// The value of that name (spelled exactly as above), or nullopt.
std::optional<RewardedPlacementName> RewardedPlacementNameFromText(std::string_view name);

}  // namespace vestara

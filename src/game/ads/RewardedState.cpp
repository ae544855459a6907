/*
 * Converts the two rewarded-ad enums to text and back. Each enum has a table indexed by its
 * numeric value, and the templates NameOf and ValueOf search it for the public functions.
 */
#include "game/ads/RewardedState.h"

#include "game/ads/RewardedPlacementName.h"

#include <array>

namespace vestara {

namespace {

// Order must follow the enum: Open_Gift is 6 and reads entry 6. A new value needs its entry at the
// same position and a larger array size. Too few entries still compile, leaving null pointers at
// the end that NameOf would turn into a std::string, which is undefined.
constexpr std::array<const char*, 16> kStateNames{
    "Normal_Hire_Item", "Event_Hire_Item", "X_Cash",        "Shop_Free_Cash",   "More_Spin",
    "Change_Topic",     "Open_Gift",       "Increase_Gift", "Popup_Free_Cash",  "Unlocl_Event",
    "Play_Event",       "Get_Discount",    "Get_Pack_Saleoff", "daily_reward_x2", "daily_next_reward",
    "unlock_next_avatar"};

constexpr std::array<const char*, 22> kPlacementNames{
    "HireItem",           "NotEnoughCashBuyItem",        "XCash",
    "ChangeTopic",        "EventJoin",                   "EventPlay",
    "NotEnoughCashJoinEvent", "NotEnoughCashPlayEvent",  "FreeCashAddCashGameplay",
    "FreeCashAddGemGameplay", "FreeCashNotEnoughGemBuyItem", "FreeCashNotEnoughGemJoinEvent",
    "Spin",               "FreeCashShopHome",            "FreeCashAddCashHome",
    "FreeCashAddGemHome", "OpenGift",                    "IncreaseGift",
    "DailyNextReward",    "X2DailyReward",               "SaleOff",
    "UnlockAvatar"};

template <class Enum, size_t N>
std::string NameOf(const std::array<const char*, N>& names, Enum value) {
    // The signed cast lets one range check catch negative values as well as those past the end:
    // placement 21 gives "UnlockAvatar", 22 gives "null".
    int i = static_cast<int>(value);
    if (i < 0 || i >= static_cast<int>(N)) return "null";
    return names[static_cast<size_t>(i)];
}

template <class Enum, size_t N>
std::optional<Enum> ValueOf(const std::array<const char*, N>& names, std::string_view name) {
    // Compares contents, case included. "null" is in neither table, so NameOf's fallback text
    // comes back as nullopt.
    for (size_t i = 0; i < N; ++i)
        if (name == names[i]) return static_cast<Enum>(i);
    return std::nullopt;
}

}  // namespace

std::string RewardedStateName(RewardedState state) { return NameOf(kStateNames, state); }

std::optional<RewardedState> RewardedStateFromName(std::string_view name) {
    return ValueOf<RewardedState>(kStateNames, name);
}

std::string RewardedPlacementNameText(RewardedPlacementName placement) { return NameOf(kPlacementNames, placement); }

std::optional<RewardedPlacementName> RewardedPlacementNameFromText(std::string_view name) {
    return ValueOf<RewardedPlacementName>(kPlacementNames, name);
}

}  // namespace vestara

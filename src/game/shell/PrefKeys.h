// The preference keys that more than one area of the game reads or writes. Keys private to one
// area are declared there. The texts are saved data: never change them.
#pragma once

namespace vestara {

struct PrefKeys {
    // Balances and progress (int).
    static constexpr const char* kCurCash = "cur_cash";    // cash; absent: remote init_softCurrency
    static constexpr const char* kCurGem = "cur_gem";      // gems; absent: remote init_hardCurrency
    static constexpr const char* kCurLevel = "cur_level";  // trophies: matches won
    // Profile.
    static constexpr const char* kPlayerName = "PLAYER_NAME";                      // string
    static constexpr const char* kAvatarId = "AVATAR_ID";                          // int, index of sampleAvatars
    static constexpr const char* kSaveCollectedReward = "SAVE_COLLECTED_REWARD";  // integer array
    // Tutorial and counters.
    static constexpr const char* kIsTutDone = "IS_TUT_DONE";                  // bool
    static constexpr const char* kFirstTimePlayGame = "FIRST_TIME_PLAYGAME";  // int, 1 after the first tutorial
    static constexpr const char* kNumberMatchPlayedCount = "NUMBER_MATCH_PLAYED_COUNT";
    static constexpr const char* kWinMatchRowValue = "WIN_MATCH_ROW_VALUE";
    // Daily-mission progress counters (int); each key is the mission type.
    static constexpr const char* kCompleteXxxMatches = "COMPLETE_XXX_MATCHES";
    static constexpr const char* kWinXxxMatches = "WIN_XXX_MATCHES";
    static constexpr const char* kWinXxxMatchesInARow = "WIN_XXX_MATCHES_IN_A_ROW";
    static constexpr const char* kBuyXxxItemAd = "BUY_XXX_ITEM_AD";
    static constexpr const char* kBuyXxxItemSoftCurrency = "BUY_XXX_ITEM_SOFT_CURRENCY";
    static constexpr const char* kBuyXxxItemHardCurrency = "BUY_XXX_ITEM_HARD_CURRENCY";
    static constexpr const char* kEarnXxxSoftCurrency = "EARN_XXX_SOFT_CURRENCY";
    static constexpr const char* kEarnXxxHardCurrency = "EARN_XXX_HARD_CURRENCY";
    static constexpr const char* kCollectXxxPoints = "COLLECT_XXX_POINTS";
    static constexpr const char* kShareXxxTime = "SHARE_XXX_TIME";
    static constexpr const char* kTakeXxxPhoto = "TAKE_XXX_PHOTO";
    // A special mission match with its own reward: bool, string, int.
    static constexpr const char* kIsSpecialPlay = "isSpecialPlay";
    static constexpr const char* kSpecialRewardType = "SpecialRewardType";
    static constexpr const char* kSpecialRewardValue = "SpecialRewardValue";
    // The player's country code as resolved by remote configuration (string).
    static constexpr const char* kUserCountry = "user_country";
    // Analytics user properties kept beside their last value (int).
    static constexpr const char* kWinStreak = "win_streak";
    static constexpr const char* kLoseStreak = "lose_streak";
    static constexpr const char* kIsOffline = "is_offline";
};

}  // namespace vestara

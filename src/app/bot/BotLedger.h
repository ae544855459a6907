// What a bot run counts from the analytics events the game logs: cash and gems earned by source
// ("source") and spent by sink ("sink"), by placement, and rewarded ads watched to their end by
// placement ("ad_complete"); and the record of one match as the bot played it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace vestara {

struct BotLedger {
    std::map<std::string, int64_t> cashIn, gemsIn, cashOut, gemsOut;  // by placement
    std::map<std::string, int64_t> ads;                                // by placement

    // Counts one analytics event (others are ignored).
    void Add(const nlohmann::json& event);
    void Merge(const BotLedger& other);
    int64_t CashIn() const { return Sum(cashIn); }
    int64_t CashOut() const { return Sum(cashOut); }
    int64_t GemsIn() const { return Sum(gemsIn); }
    int64_t GemsOut() const { return Sum(gemsOut); }
    int64_t AdsWatched() const { return Sum(ads); }
    // {"cash_in":{..},"cash_out":{..},"gems_in":{..},"gems_out":{..},"ads":{..}}
    nlohmann::json ToJson() const;
    static int64_t Sum(const std::map<std::string, int64_t>& byPlacement);
};

// One item the bot paid for in a match.
struct BotPurchase {
    int32_t item = 0;
    int32_t price = 0;
    bool gems = false;
    bool hired = false;
};

struct BotMatch {
    bool active = false;
    int index = 0;  // 1 for the run's first match
    int day = 0;
    std::string topic;
    std::string task;
    bool dressed = false;    // the bot has dressed and submitted
    bool judged = false;     // the result was read
    bool claimed = false;    // the result's reward was claimed
    bool taskSeen = false;   // the task popup was read and closed (the screen is ready to dress)
    bool event = false;      // an event match (it has no task popup)
    int dressTries = 0;      // times the bot dressed (a notice sends it back to dress)
    enum class Outfit { Unsettled, Set, TopAndBottom };
    Outfit outfit = Outfit::Unsettled;  // the dress set or a top with a bottom (they take each other off)
    bool setOn = false, topOn = false, bottomOn = false;  // as the bot last left them
    bool multiplyTried = false;
    bool giftIncreased = false;
    std::vector<BotPurchase> purchases;
    std::string result;      // "win" or "lose"
    double player = 0, competitor = 0;
    std::map<std::string, int32_t> worn;  // type id -> item
    int64_t reward = 0;      // the reward shown before any multiplier
    int multiplier = 1;      // the factor the reward was multiplied by (1: not multiplied)
    BotLedger ledger;
};

}  // namespace vestara

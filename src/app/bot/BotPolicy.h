// How a bot player decides: which item of a category list to wear, how to pay for a priced one
// (buy it, hire it for an ad, or pass) and whether it watches ads at all. One policy is one small
// strategy object; BotPolicy::Make builds them by name ("greedy", "random", "frugal", "ads-never",
// "ads-always"). A new policy is a subclass and one line in Make.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vestara {

// The bot's own seeded draws (SplitMix64): the same seed draws the same numbers on every machine.
class BotRandom {
public:
    explicit BotRandom(uint64_t seed) : state_(seed) {}
    uint64_t Next();
    // [0, n); 0 when n is 0.
    uint64_t Below(uint64_t n) { return n == 0 ? 0 : Next() % n; }

private:
    uint64_t state_;
};

// One entry of the item list on screen, as the bot reads it.
struct BotItem {
    int cell = 0;          // list index (the cell is "cell<index>")
    int32_t item = 0;
    int32_t price = 0;     // 0 free or owned, -1 hired, above 0 still to pay
    bool gems = false;     // priced in gems (else cash)
    std::optional<float> score;  // for the match's task; none: it never scores there
    bool worn = false;
    bool locked = false;
};

struct BotWallet {
    int64_t cash = 0;
    int64_t gems = 0;
    bool adReady = false;  // a rewarded ad is loaded
};

enum class BotPay { Pass, Buy, Hire };

class BotPolicy {
public:
    virtual ~BotPolicy() = default;
    virtual std::string Name() const = 0;
    // The index in items of the item to wear, or nullopt to leave the category as it is.
    virtual std::optional<size_t> Choose(const std::vector<BotItem>& items, const BotWallet& wallet, BotRandom& random) const;
    // How to pay for a priced item the bot tried on. Hire is for cash items (an ad pays the hire).
    virtual BotPay Pay(const BotItem& item, const BotWallet& wallet) const;
    // Whether the bot watches rewarded ads (the multiplier, hires, free cash, the gift box).
    virtual bool WatchesAds() const { return true; }
    // Whether the bot multiplies a result's reward when the multiplier is free (no ad needed).
    virtual bool UsesFreeMultiplier() const { return true; }
    // A dress set and a top with a bottom take each other off, so the bot settles on one before
    // it pays for either: true for the set. The lists are the three categories as shown; an empty
    // one is a category the task lacks (no bottom: the set, as a top alone is not a whole look).
    virtual bool WearsSet(const std::vector<BotItem>& set, const std::vector<BotItem>& top,
                          const std::vector<BotItem>& bottom, const BotWallet& wallet, const BotRandom& random) const;
    // The score the bot would wear in a category: its choice's, else the worn item's, else 0.
    float WornScore(const std::vector<BotItem>& items, const BotWallet& wallet, BotRandom random) const;

    // The policy of that name, or null.
    static std::unique_ptr<BotPolicy> Make(std::string_view name);
    static std::vector<std::string> Names();

protected:
    // The item can be worn now: free, owned or hired, or payable by Pay.
    bool CanHave(const BotItem& item, const BotWallet& wallet) const;
    // What Choose picks among the items that may be had: the best score, the cheaper on a tie,
    // then the earlier cell; none when the worn item scores as well.
    static std::optional<size_t> Best(const std::vector<BotItem>& items, const std::vector<size_t>& candidates);
};

}  // namespace vestara

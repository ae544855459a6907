#include "app/bot/BotPolicy.h"

#include <algorithm>

namespace vestara {

uint64_t BotRandom::Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

namespace {

bool Affordable(const BotItem& item, const BotWallet& wallet) {
    return item.price <= (item.gems ? wallet.gems : wallet.cash);
}

// The item with the best score for the task that it can afford, bought, or hired when it cannot.
class GreedyPolicy : public BotPolicy {
public:
    std::string Name() const override { return "greedy"; }
};

// Any item it can have, drawn evenly.
class RandomPolicy : public BotPolicy {
public:
    std::string Name() const override { return "random"; }
    std::optional<size_t> Choose(const std::vector<BotItem>& items, const BotWallet& wallet, BotRandom& random) const override {
        std::vector<size_t> candidates;
        for (size_t i = 0; i < items.size(); ++i)
            if (!items[i].locked && !items[i].worn && CanHave(items[i], wallet)) candidates.push_back(i);
        if (candidates.empty()) return std::nullopt;
        return candidates[random.Below(candidates.size())];
    }
    // Either outfit, drawn (from a copy: the draws of the items themselves stay as they were).
    bool WearsSet(const std::vector<BotItem>& set, const std::vector<BotItem>& top, const std::vector<BotItem>& bottom,
                  const BotWallet&, const BotRandom& random) const override {
        if (set.empty() || top.empty() || bottom.empty()) return !set.empty();
        BotRandom draw = random;
        return draw.Below(2) == 0;
    }
};

// Free (or already owned) items only; it still takes what ads give for nothing.
class FrugalPolicy : public BotPolicy {
public:
    std::string Name() const override { return "frugal"; }
    BotPay Pay(const BotItem&, const BotWallet&) const override { return BotPay::Pass; }
};

// As greedy, but never watches an ad: no hires, no multiplier by video, no free cash.
class AdsNeverPolicy : public BotPolicy {
public:
    std::string Name() const override { return "ads-never"; }
    bool WatchesAds() const override { return false; }
};

// As greedy, but an ad comes first: a cash item is hired whenever an ad is ready.
class AdsAlwaysPolicy : public BotPolicy {
public:
    std::string Name() const override { return "ads-always"; }
    BotPay Pay(const BotItem& item, const BotWallet& wallet) const override {
        if (!item.gems && wallet.adReady) return BotPay::Hire;
        return BotPolicy::Pay(item, wallet);
    }
};

}  // namespace

std::optional<size_t> BotPolicy::Choose(const std::vector<BotItem>& items, const BotWallet& wallet, BotRandom&) const {
    std::vector<size_t> candidates;
    for (size_t i = 0; i < items.size(); ++i)
        if (!items[i].locked && CanHave(items[i], wallet)) candidates.push_back(i);
    return Best(items, candidates);
}

BotPay BotPolicy::Pay(const BotItem& item, const BotWallet& wallet) const {
    if (Affordable(item, wallet)) return BotPay::Buy;
    if (!item.gems && wallet.adReady && WatchesAds()) return BotPay::Hire;
    return BotPay::Pass;
}

bool BotPolicy::WearsSet(const std::vector<BotItem>& set, const std::vector<BotItem>& top,
                         const std::vector<BotItem>& bottom, const BotWallet& wallet, const BotRandom& random) const {
    if (set.empty() || top.empty() || bottom.empty()) return !set.empty();
    // On a tie the set: one thing to pay for rather than two.
    return WornScore(set, wallet, random) >= WornScore(top, wallet, random) + WornScore(bottom, wallet, random);
}

float BotPolicy::WornScore(const std::vector<BotItem>& items, const BotWallet& wallet, BotRandom random) const {
    if (std::optional<size_t> choice = Choose(items, wallet, random)) return items[*choice].score.value_or(0.0f);
    for (const BotItem& item : items)
        if (item.worn) return item.score.value_or(0.0f);
    return 0.0f;
}

bool BotPolicy::CanHave(const BotItem& item, const BotWallet& wallet) const {
    return item.price <= 0 || Pay(item, wallet) != BotPay::Pass;
}

std::optional<size_t> BotPolicy::Best(const std::vector<BotItem>& items, const std::vector<size_t>& candidates) {
    std::optional<size_t> best;
    auto scoreOf = [&](size_t i) { return items[i].score.value_or(-1.0f); };
    for (size_t i : candidates) {
        if (!best || scoreOf(i) > scoreOf(*best) ||
            (scoreOf(i) == scoreOf(*best) && std::max(items[i].price, 0) < std::max(items[*best].price, 0)))
            best = i;
    }
    if (!best || items[*best].worn) return std::nullopt;
    for (const BotItem& item : items)
        if (item.worn && item.score.value_or(-1.0f) >= scoreOf(*best)) return std::nullopt;
    return best;
}

std::unique_ptr<BotPolicy> BotPolicy::Make(std::string_view name) {
    if (name == "greedy") return std::make_unique<GreedyPolicy>();
    if (name == "random") return std::make_unique<RandomPolicy>();
    if (name == "frugal") return std::make_unique<FrugalPolicy>();
    if (name == "ads-never") return std::make_unique<AdsNeverPolicy>();
    if (name == "ads-always") return std::make_unique<AdsAlwaysPolicy>();
    return nullptr;
}

std::vector<std::string> BotPolicy::Names() { return {"greedy", "random", "frugal", "ads-never", "ads-always"}; }

}  // namespace vestara

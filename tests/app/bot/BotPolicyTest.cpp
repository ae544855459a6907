/*
 * Runs the bot's policies on small item lists and wallets, with no runtime or driver behind them.
 * A policy is made by name, picks a position in the list or nothing, and is then asked how it
 * would pay for a priced pick. The same objects also decide between a whole set and a top with a
 * bottom. Each call gets a newly seeded generator, so no result depends on an earlier row.
 */
#include "app/bot/BotPolicy.h"

#include <gtest/gtest.h>

#include <set>

namespace vestara {
namespace {

// A free item, a cash item, a gem item and a locked free one that would score best.
const std::vector<BotItem> kList = {
    {0, 101, 0, false, 10.0f, false, false},
    {1, 102, 500, false, 30.0f, false, false},
    {2, 103, 8, true, 50.0f, false, false},
    {3, 104, 0, false, 99.0f, false, true},
};

TEST(BotPolicy, EachPolicyChoosesAndPaysAsItsNameSays) {
    struct Row {
        const char* policy;
        BotWallet wallet;
        std::optional<size_t> chosen;
        BotPay pay;  // for the chosen item when it is priced
        const char* why;
    };
    // A wallet holds cash, gems and whether an ad is ready. With 600 cash and 5 gems greedy must
    // pass over the 99 (locked) and the 50 (8 gems) and take the 30 for 500 cash. With 100 cash
    // and an ad the gem item is still passed over, so an ad stands in for cash prices only.
    const Row rows[] = {
        {"greedy", {600, 5, true}, 1, BotPay::Buy, "the best it can afford; the gem item is too dear, the locked one shut"},
        {"greedy", {600, 10, true}, 2, BotPay::Buy, "with the gems the gem item scores best"},
        {"greedy", {100, 5, true}, 1, BotPay::Hire, "a cash item it cannot buy is hired for an ad"},
        {"greedy", {100, 5, false}, 0, BotPay::Pass, "no ad ready: the free item"},
        {"ads-never", {100, 5, true}, 0, BotPay::Pass, "never an ad, so never a hire"},
        {"ads-never", {600, 5, true}, 1, BotPay::Buy, "buying is still fine"},
        {"ads-always", {600, 5, true}, 1, BotPay::Hire, "an ad first, even with the cash at hand"},
        {"frugal", {10000, 100, true}, 0, BotPay::Pass, "free items only, whatever it holds"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.policy) + ": " + row.why);
        auto policy = BotPolicy::Make(row.policy);
        ASSERT_TRUE(policy);
        BotRandom random(1);
        std::optional<size_t> chosen = policy->Choose(kList, row.wallet, random);
        EXPECT_EQ(chosen, row.chosen);
        // Pay is asked only about a priced pick, so the Pass in the rows that choose item 0 is
        // never compared.
        if (chosen && kList[*chosen].price > 0) EXPECT_EQ(policy->Pay(kList[*chosen], row.wallet), row.pay);
    }
}

TEST(BotPolicy, AWornItemThatScoresAsWellStaysOn) {
    std::vector<BotItem> list = kList;
    list[1].worn = true;
    list[1].price = 0;  // bought
    BotRandom random(1);
    // The worn item's 30 beats the free item's 10, and no value means that nothing is to be
    // changed.
    EXPECT_EQ(BotPolicy::Make("greedy")->Choose(list, {0, 0, true}, random), std::nullopt);
}

TEST(BotPolicy, RandomDrawsAmongWhatItCanHaveAndRepeatsBySeed) {
    auto policy = BotPolicy::Make("random");
    std::set<size_t> drawn;
    for (uint64_t seed = 0; seed < 40; ++seed) {
        // Two generators from one seed, because a draw may move its generator on.
        BotRandom a(seed), b(seed);
        std::optional<size_t> first = policy->Choose(kList, {600, 5, false}, a);
        ASSERT_TRUE(first);
        EXPECT_EQ(first, policy->Choose(kList, {600, 5, false}, b)) << "the same seed draws the same item";
        drawn.insert(*first);
    }
    // Comparing the whole set fails both when a barred item is drawn and when one of the two
    // allowed items never comes up in 40 seeds.
    EXPECT_EQ(drawn, (std::set<size_t>{0, 1})) << "the gem item is too dear and the locked one shut";
}

TEST(BotPolicy, TheDressSetOrATopWithABottomIsSettledBeforeEitherIsBought) {
    // A set that beats either part alone; a top and a bottom that beat it together.
    const std::vector<BotItem> set = {{0, 201, 0, false, 10.0f, true, false}, {1, 202, 400, false, 40.0f, false, false}};
    const std::vector<BotItem> top = {{0, 301, 300, false, 25.0f, false, false}};
    const std::vector<BotItem> bottom = {{0, 401, 300, false, 25.0f, false, false}};
    const std::vector<BotItem> cheapBottom = {{0, 402, 0, false, 5.0f, false, false}};
    struct Row {
        const char* policy;
        const std::vector<BotItem>* top;
        const std::vector<BotItem>* bottom;
        BotWallet wallet;
        bool set;
        const char* why;
    };
    const std::vector<BotItem> none;
    // In the first row the parts cost 300 + 300 = 600, within the 1000. In the third the set's
    // priced item at 400 is out of reach too, so the worn one stays.
    const Row rows[] = {
        {"greedy", &top, &bottom, {1000, 0, false}, false, "25 + 25 beats the set's 40"},
        {"greedy", &top, &cheapBottom, {1000, 0, false}, true, "25 + 5 does not"},
        {"greedy", &top, &bottom, {200, 0, false}, true, "with 200 no part can be bought: the set that is on stays"},
        {"greedy", &top, &none, {1000, 0, false}, true, "no bottom in the task: a top alone is not a whole look"},
        {"frugal", &top, &bottom, {1000, 0, false}, true, "nothing priced: the worn set's 10 against nothing"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.policy) + ": " + row.why);
        BotRandom random(1);
        EXPECT_EQ(BotPolicy::Make(row.policy)->WearsSet(set, *row.top, *row.bottom, row.wallet, random), row.set);
    }
}

TEST(BotPolicy, UnknownNamesMakeNoPolicy) {
    EXPECT_FALSE(BotPolicy::Make("lavish"));
    for (const std::string& name : BotPolicy::Names()) EXPECT_EQ(BotPolicy::Make(name)->Name(), name);
}

}  // namespace
}  // namespace vestara

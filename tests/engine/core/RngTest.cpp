/*
 * Checks the seeded random source. Integer draws leave out the upper bound, float draws may reach
 * it, and the same seed and stream number replay the same sequence. In RandomStreams, passing
 * false cuts identity loose from the seed while gameplay and cosmetic still follow it.
 */
#include "engine/core/Rng.h"

#include <gtest/gtest.h>

namespace vestara {

TEST(Rng, IntegerDrawsStayInHalfOpenRangeAndEmptyRangesGiveTheLowerBound) {
    Rng rng(42);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        int v = rng.Range(2, 5);
        ASSERT_GE(v, 2);
        ASSERT_LT(v, 5);
        sawLow |= v == 2;
        sawHigh |= v == 4;
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(rng.Range(0, 0), 0);
    // A reversed range counts as empty too and gives its first argument, here -3, not the smaller
    // -7.
    EXPECT_EQ(rng.Range(-3, -7), -3);
    EXPECT_EQ(rng.Range(7, 7), 7);
}

TEST(Rng, SameSeedSameSequenceAndStreamsDiffer) {
    Rng a(7, 1), b(7, 1), c(7, 2);
    int diff = 0;
    for (int i = 0; i < 100; ++i) {
        uint32_t x = a.Next();
        EXPECT_EQ(x, b.Next());
        diff += x != c.Next();
    }
    // Two streams may agree on a draw by chance, so up to 9 matches in 100 pass.
    EXPECT_GT(diff, 90);
}

TEST(Rng, RealDrawsAreInsideClosedRange) {
    Rng rng(3);
    for (int i = 0; i < 1000; ++i) {
        float v = rng.Range(0.2f, 0.7f);
        ASSERT_GE(v, 0.2f);
        ASSERT_LE(v, 0.7f);
    }
    // Queued values come back unclamped: 9 is returned from a draw between 0 and 3.
    rng.QueueInt(9);
    rng.QueueFloat(0.5f);
    EXPECT_EQ(rng.Range(0, 3), 9);
    EXPECT_EQ(rng.Range(0.f, 1.f), 0.5f);
}

TEST(RandomStreams, IdentifiersFollowAChosenSeedAndOtherwiseTheSystemsEntropy) {
    RandomStreams a(1700000000123ULL), b(1700000000123ULL);
    RandomStreams c(1700000000123ULL, false), d(1700000000123ULL, false);
    int sameChosen = 0, sameEntropy = 0;
    for (int i = 0; i < 8; ++i) {
        sameChosen += a.identity.Next() == b.identity.Next();
        sameEntropy += c.identity.Next() == d.identity.Next();
        // The game's own streams follow the seed either way.
        EXPECT_EQ(a.gameplay.Next(), c.gameplay.Next());
        EXPECT_EQ(a.cosmetic.Next(), c.cosmetic.Next());
    }
    EXPECT_EQ(sameChosen, 8) << "a chosen seed reproduces the ids";
    EXPECT_LT(sameEntropy, 2) << "the same clock-made seed still gives different ids";
}

}  // namespace vestara

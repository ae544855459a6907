// Which road-map boxes can be claimed (and so light the road-map dot): reached, of a kind that
// shows the box, paying cash or gems, not claimed yet; and the claim keys.
#include "game/progression/RoadMapBanner.h"

#include <gtest/gtest.h>

#include "game/shell/PlayerPrefsX.h"
#include "io/Prefs.h"

namespace vestara {
namespace {

// Builds a prize whose free box varies by row. The premium box has a kind that is shown but no
// rewards, so it can never make a prize claimable.
RoadMapPrize Prize(int32_t level, std::string kind, std::vector<SubReward> free) {
    RoadMapPrize p;
    p.level = level;
    p.banner_free = std::move(kind);
    p.free = std::move(free);
    p.banner_premium = "REWARD_GEM";
    return p;
}

// Each refused row breaks one condition or more, while the accepted ones are reached exactly at
// their own level, 3, so the level check has to include equality.
TEST(RoadMapBannerTest, ABoxCanBeClaimedOnlyWhenReachedShownPayingAndNotClaimed) {
    struct Row {
        const char* name;
        RoadMapPrize prize;
        int32_t level;
        bool claimed;
        bool claimable;
    };
    const Row rows[] = {
        {"cash reached", Prize(3, "REWARD_CASH", {{"CASH", 200}}), 3, false, true},
        {"level still ahead", Prize(3, "REWARD_CASH", {{"CASH", 200}}), 2, false, false},
        {"claimed already", Prize(3, "REWARD_CASH", {{"CASH", 200}}), 9, true, false},
        {"a kind that hides the box, though it holds cash", Prize(3, "UNLOCK_CITY_NewYork", {{"CASH", 200}}), 9, false, false},
        {"an unlock box holds nothing", Prize(3, "UNLOCK_BAG", {}), 9, false, false},
        {"only another type", Prize(3, "REWARD_GEM", {{"TICKET", 5}}), 9, false, false},
        {"an amount of nothing", Prize(3, "REWARD_GEM", {{"GEM", 0}}), 9, false, false},
        {"gems and cash", Prize(3, "REWARD_GEM_AND_CASH", {{"GEM", 5}, {"CASH", 300}}), 3, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh in-memory store for each row keeps a claim from leaking into the next.
        auto prefs = Prefs::Open(":memory:");
        // The key is written out for level 3, so every prize in the table must keep that level for
        // the claimed flag to match.
        if (row.claimed) PlayerPrefsX::SetBool(*prefs, "CLAIM_ROADMAP_FREE_LEVEL_3", true);
        EXPECT_EQ(RoadMapBanner::Claimable(row.prize, true, row.level, *prefs), row.claimable);
        RoadMapPrizeData data;
        data.roadMapPrizes = {row.prize};
        data.roadMapPrizes[0].premium.clear();  // the premium box pays nothing
        // With a single prize and an empty premium box, the answer for the whole map must equal
        // that of the free box.
        EXPECT_EQ(RoadMapBanner::AnyClaimable(data, row.level, *prefs), row.claimable) << "the dot counts the same boxes";
    }
}

TEST(RoadMapBannerTest, KeysPicturesAndPayments) {
    EXPECT_EQ(RoadMapBanner::ClaimKey(true, 5), "CLAIM_ROADMAP_FREE_LEVEL_5");
    EXPECT_EQ(RoadMapBanner::ClaimKey(false, 12), "CLAIM_ROADMAP_PREMIUM_LEVEL_12");
    // -1 means no picture. Boxes and markers have separate pictures: the city has marker 6 but no
    // box, which is why its cash cannot be claimed above.
    EXPECT_EQ(RoadMapBanner::BoxPicture("REWARD_CASH"), 0);
    EXPECT_EQ(RoadMapBanner::BoxPicture("UNLOCK_TATTOO"), 12);
    EXPECT_EQ(RoadMapBanner::BoxPicture("UNLOCK_CITY_NewYork"), -1);
    EXPECT_EQ(RoadMapBanner::MarkerPicture("UNLOCK_CITY_NewYork"), 6);
    EXPECT_EQ(RoadMapBanner::MarkerPicture("UNLOCK_ITEMS"), -1);
    EXPECT_EQ(RoadMapBanner::Category("UNLOCK_EYEBROWS")->name, std::string("Eyebrows"));
    EXPECT_FALSE(RoadMapBanner::Category("UNLOCK_AVATAR"));
    // TICKET is dropped and the order of the others is kept, so CASH moves from index 2 to index
    // 1.
    const auto pays = RoadMapBanner::Payable({{"GEM", 5}, {"TICKET", 9}, {"CASH", 300}});
    ASSERT_EQ(pays.size(), 2u);
    EXPECT_EQ(pays[0].currency, Currency::Hard);
    EXPECT_EQ(pays[1].amount, 300);
}

}  // namespace
}  // namespace vestara

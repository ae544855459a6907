// The level prize's store side: the winner step's transaction unlocks the daily spin from the
// stored level, once; the avatars a level opens, with lists of unequal length cut to the shorter.
#include "game/progression/RoadMapRewardPopup.h"

#include <gtest/gtest.h>

#include "game/shell/PlayerPrefsX.h"
#include "io/Prefs.h"

namespace vestara {
namespace {

// Calls two static helpers of the popup directly, with no scene: UnlockFromLevel writes flags into
// an in-memory store inside a transaction, and AvatarsOfLevel turns a list of levels into list
// positions. Each row of the first test opens its own store, so no flag carries over to the next
// row.
TEST(RoadMapRewardPopupTest, TheDailySpinUnlocksFromTheStoredLevelOnce) {
    RoadMapPrizeData data;
    RoadMapPrize spin;
    spin.level = 3;
    spin.banner_free = "UNLOCK_DAILYSPIN";
    data.roadMapPrizes = {spin};
    struct Row {
        const char* name;
        int32_t level;
        bool unlockedBefore;
        std::optional<RoadMapPrizeData> roadMap;
        bool unlocked, hint;
    };
    const Row rows[] = {
        {"below the spin's level", 2, false, data, false, false},
        {"at it", 3, false, data, true, true},
        {"past it (a kill left the wheel locked before): unlocked now", 9, false, data, true, true},
        {"unlocked before: the hint is not asked again", 9, true, data, true, false},
        {"no road map", 9, false, std::nullopt, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto prefs = Prefs::Open(":memory:");
        // Only the unlock flag is seeded. The hint flag staying false afterwards shows that an
        // earlier unlock keeps the call from asking for the hint.
        if (row.unlockedBefore) PlayerPrefsX::SetBool(*prefs, "unlock_daily_spin", true);
        ASSERT_TRUE(prefs->Transaction([&](Prefs& store) {
            RoadMapRewardPopup::UnlockFromLevel(store, row.level, row.roadMap);
            return true;
        }));
        EXPECT_EQ(PlayerPrefsX::GetBool(*prefs, "unlock_daily_spin"), row.unlocked);
        EXPECT_EQ(PlayerPrefsX::GetBool(*prefs, "DAILY_SPIN_TUT_SHOW"), row.hint);
    }
}

TEST(RoadMapRewardPopupTest, TheAvatarsOfALevelStopAtTheShorterList) {
    const std::vector<int32_t> levels = {0, 0, 7, 7, 10, 10};
    EXPECT_EQ(RoadMapRewardPopup::AvatarsOfLevel(levels, 6, 7), (std::vector<size_t>{2, 3}));
    // Position 5 also holds level 10, but a count of five admits only positions 0 to 4.
    EXPECT_EQ(RoadMapRewardPopup::AvatarsOfLevel(levels, 5, 10), (std::vector<size_t>{4})) << "five avatars";
    // Here the level list is the shorter one: 31 avatars, but only positions 0 and 1 have a level
    // to compare.
    EXPECT_EQ(RoadMapRewardPopup::AvatarsOfLevel({0, 7}, 31, 10), std::vector<size_t>{}) << "a short remote list";
}

}  // namespace
}  // namespace vestara

/*
 * Checks how a match gets its sure win. The draw loads a percentage from Prefs into
 * currentWinProbability and rolls against it, unless the level is below the bar held by the
 * scene's firebase object, when the win is certain. Losses then raise the percentage by a weight
 * and a reset puts back the level record's own value, both written to Prefs again. The cases run
 * on in-memory Prefs and a MatchScene, and draw before they raise or reset.
 */
#include "game/match/WinRateController.h"

#include <gtest/gtest.h>

#include "game/match/MatchTestSupport.h"
#include "game/shell/PrefKeys.h"

namespace vestara {
namespace {

using testing::MatchScene;

class WinRateControllerTest : public ::testing::Test {
protected:
    // Puts the controller on an idle node so the tests call the draw themselves; the start-up test
    // uses CreateNode and a tick instead.
    WinRateController& WinRate(MatchScene& scene) {
        return *scene.Idle("WinRateController")->Add<WinRateController>();
    }
    ::vestara::testing::LogCatcher quiet;
    std::unique_ptr<Prefs> prefs = Prefs::Open(":memory:");
};

TEST_F(WinRateControllerTest, TheSureWinDrawFollowsTheStoredChanceAndTheLevelBar) {
    struct Row {
        const char* what;
        int storedChance;  // -1000 = nothing stored
        int level, levelWin;
        int minWins, maxWins;  // of 400 draws
    } rows[] = {
        {"chance 100: always", 100, 5, 3, 400, 400},
        {"chance above 100: always", 250, 5, 3, 400, 400},
        {"below the level bar: always", -5, 2, 3, 400, 400},
        {"chance below 0 at the bar: never", -1, 3, 3, 0, 0},
        {"default 20: about 21 in 101", -1000, 5, 3, 50, 120},
    };
    for (const Row& row : rows) {
        int wins = 0;
        // Fixed seeds make the count repeatable. For the default row 400 * 21 / 101 is about 83,
        // so 50 to 120 leaves wide room on both sides.
        for (uint64_t seed = 1; seed <= 400; ++seed) {
            std::unique_ptr<Prefs> own = Prefs::Open(":memory:");
            // -5 and -1 are real stored chances, so the marker for an absent key has to lie well
            // away from them.
            if (row.storedChance != -1000) own->SetInt(WinRateController::CURRENT_WIN_PROBABILITY, row.storedChance);
            own->SetInt(PrefKeys::kCurLevel, row.level);
            MatchScene scene(*own, seed);
            scene.firebase->level_win = row.levelWin;
            WinRateController& rate = WinRate(scene);
            rate.DrawDefinitelyWin();
            // The loaded chance is not clamped: 250 and -5 come back unchanged, and only the roll
            // treats them as always or never.
            EXPECT_EQ(rate.currentWinProbability, row.storedChance == -1000 ? 20 : row.storedChance) << row.what;
            wins += rate.isDefinitelyWin;
        }
        EXPECT_GE(wins, row.minWins) << row.what;
        EXPECT_LE(wins, row.maxWins) << row.what;
    }
}

TEST_F(WinRateControllerTest, TheSceneDrawsOnceAtStartAndClaimsTheInstance) {
    prefs->SetInt(WinRateController::CURRENT_WIN_PROBABILITY, 100);
    MatchScene scene(*prefs);
    WinRateController* rate = scene.runtime.CreateNode("WinRateController")->Add<WinRateController>();
    scene.runtime.Tick(1.0 / 60);
    EXPECT_EQ(WinRateController::instance, rate);
    EXPECT_TRUE(rate->isDefinitelyWin);
}

TEST_F(WinRateControllerTest, ALossRaisesTheChanceAndAWinResetsItFromTheMatchRecord) {
    struct Row {
        GameMode mode;
    } rows[] = {{GameMode::Normal}, {GameMode::Event}};
    for (const Row& row : rows) {
        std::unique_ptr<Prefs> own = Prefs::Open(":memory:");
        MatchScene scene(*own);
        scene.loader->gameMode = row.mode;
        // A normal match finds its record by this id in groupLevelTask, while an event match takes
        // the profile's levelTask. The two records differ in both numbers, so reading the wrong
        // one fails the row.
        scene.loader->task.group_level_id = 7;
        LevelTask normal;
        normal.id = 7;
        normal.winProbility = 15;
        normal.winWeight = 10;
        scene.firebase->groupLevelTask[7] = normal;
        scene.profile->levelTask.winProbility = 5;
        scene.profile->levelTask.winWeight = 30;
        const bool event = row.mode == GameMode::Event;

        WinRateController& rate = WinRate(scene);
        rate.DrawDefinitelyWin();
        // Nothing is stored, so the draw starts from 20: normal gives 20 + 10 + 10 = 40, event
        // gives 20 + 30 + 30 = 80.
        rate.AddMoreWinProbability();
        rate.AddMoreWinProbability();
        EXPECT_EQ(rate.currentWinProbability, event ? 80 : 40);
        EXPECT_EQ(own->GetInt(WinRateController::CURRENT_WIN_PROBABILITY), event ? 80 : 40);
        rate.ResetWinProbability();
        EXPECT_EQ(rate.currentWinProbability, event ? 5 : 15);
        EXPECT_EQ(own->GetInt(WinRateController::CURRENT_WIN_PROBABILITY), event ? 5 : 15);
    }
}

TEST_F(WinRateControllerTest, WithoutALevelRecordTheChanceIsLeftAsItIs) {
    prefs->SetInt(WinRateController::CURRENT_WIN_PROBABILITY, 33);
    MatchScene scene(*prefs);
    scene.loader->task.group_level_id = 99;  // not among the remote rows
    WinRateController& rate = WinRate(scene);
    rate.DrawDefinitelyWin();
    // With no record there is neither a weight to add nor a value to go back to, so both calls
    // must leave the field and the stored value at 33.
    rate.AddMoreWinProbability();
    rate.ResetWinProbability();
    EXPECT_EQ(rate.currentWinProbability, 33);
    EXPECT_EQ(prefs->GetInt(WinRateController::CURRENT_WIN_PROBABILITY), 33);
    EXPECT_TRUE(quiet.Has("no level-task record 99"));
}

}  // namespace
}  // namespace vestara

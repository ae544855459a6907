/*
 * Checks how item scores turn into a match result: defaults weighted by topic factors, then mask,
 * dress and win rules, the truncated totals, the tie bonus, and the points stored or handed on. A
 * test sets up a MatchScene with task categories and factors, writes scores per category straight
 * into the controller, and calls the step under test. The task's filter list decides what counts
 * towards a total. Two things outlive a scene: the preference store, which successive scenes of
 * one test can share, and the forced outcome, which is static and has to be used up by a grading.
 */
#include "game/match/ScoreController.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/SpriteRenderer.h"
#include "game/match/Counting.h"
#include "game/match/MatchTestSupport.h"
#include "game/match/WinRateController.h"

namespace vestara {
namespace {

using testing::Id;
using testing::MatchScene;
using testing::Styled;

// About 0.017 s, far short of the 1.6 s the score timers need, so a tick of this length cannot
// bring in the default scores.
constexpr double kFrame = 1.0 / 60;

// GoogleTest builds a new fixture for each test, so stored points never pass from one test to
// another, though scenes inside one test do share them.
class ScoreControllerTest : public ::testing::Test {
protected:
    // The node is left active, unlike those from MatchScene::Idle, so the controller's timers do
    // run once the runtime advances. The reference is only good while the scene lives.
    ScoreController& Score(MatchScene& scene) {
        return *scene.runtime.CreateNode("ScoreController")->Add<ScoreController>();
    }
    ::vestara::testing::LogCatcher quiet;
    std::unique_ptr<Prefs> prefs = Prefs::Open(":memory:");
};

// A category needs both a place in the task and a topic factor to be weighted: Hair has only the
// first, Bag only the second, and both stay at 0.
TEST_F(ScoreControllerTest, SceneStartSetsDefaultsThenWeightsTheTaskCategoriesByTheirFactor) {
    MatchScene scene(*prefs);
    scene.loader->task.filter_types = {Id(TypeIndex::Blush), Id(TypeIndex::Lips), Id(TypeIndex::Hair)};
    scene.Factor(TypeIndex::Blush, 0.5f);
    scene.Factor(TypeIndex::Lips, 1.25f);
    scene.Factor(TypeIndex::Bag, 2.0f);  // has a factor but is not in the task
    ScoreController& score = Score(scene);
    // No frame has run yet, so the instance must already be set when the component is added.
    EXPECT_EQ(ScoreController::instance, &score);

    // Stops between the two timed steps: the defaults are in place, the weighting is not. The
    // later 0.1 s carries the clock to 1.65 s, past both, so each step is checked apart.
    scene.runtime.RunFor(1.55);
    EXPECT_FLOAT_EQ(score.defaultScore[Id(TypeIndex::Blush)], 3.0f);
    EXPECT_FLOAT_EQ(score.defaultScore[Id(TypeIndex::Eyebrows)], 2.5f);
    EXPECT_FLOAT_EQ(score.defaultScore[Id(TypeIndex::Top)], 0.0f) << "not in the table";
    EXPECT_FLOAT_EQ(score.playerItemScore[Id(TypeIndex::Blush)], 0.0f) << "weighting waits a further 0.1 s";

    scene.runtime.RunFor(0.1);
    EXPECT_FLOAT_EQ(score.playerItemScore[Id(TypeIndex::Blush)], 30.0f);  // 3 x 0.5 x 20
    EXPECT_FLOAT_EQ(score.competitorItemScore[Id(TypeIndex::Blush)], 30.0f);
    EXPECT_FLOAT_EQ(score.playerItemScore[Id(TypeIndex::Lips)], 50.0f);  // 2 x 1.25 x 20
    EXPECT_FLOAT_EQ(score.playerItemScore[Id(TypeIndex::Hair)], 0.0f) << "no factor: skipped";
    EXPECT_FLOAT_EQ(score.playerItemScore[Id(TypeIndex::Bag)], 0.0f) << "outside the task";
}

// The task list stays empty here, so SetScore is shown to depend on the topic's factor alone.
// Styled also carries a second style of 99, which would give 990 instead of 40 if it were the one
// read.
TEST_F(ScoreControllerTest, SetScoreWeightsTheFirstStyleScoreOnlyWhereTheTopicHasAFactor) {
    struct Row {
        int model;
        int index;
        float player, competitor;  // expected afterwards (both start at 7)
    } rows[] = {
        {0, TypeIndex::Lips, 40, 7},  // 4 x 0.5 x 20
        {1, TypeIndex::Lips, 7, 40},
        {0, TypeIndex::Hair, 7, 7},  // no factor: left as it was
        {1, TypeIndex::Hair, 7, 7},
    };
    for (const Row& row : rows) {
        MatchScene scene(*prefs);
        scene.Factor(TypeIndex::Lips, 0.5f);
        ScoreController& score = Score(scene);
        // 7 is a starting value that the weighting here cannot produce, so an untouched entry can
        // be told from one that was rewritten.
        score.playerItemScore[Id(row.index)] = 7;
        score.competitorItemScore[Id(row.index)] = 7;
        score.SetScore(row.model, Id(row.index), Styled(9, 4.0f));
        EXPECT_FLOAT_EQ(score.playerItemScore[Id(row.index)], row.player) << row.model << "/" << row.index;
        EXPECT_FLOAT_EQ(score.competitorItemScore[Id(row.index)], row.competitor) << row.model << "/" << row.index;
    }
}

TEST_F(ScoreControllerTest, RemoveScoreGoesBackToTheDefaultWeightedByTheParentOfASubCategory) {
    MatchScene scene(*prefs);
    scene.Factor(TypeIndex::Accessory, 1.5f);  // Pin's parent; Pin itself has no factor
    scene.Factor(TypeIndex::Lips, 0.5f);
    ScoreController& score = Score(scene);
    // Set by hand because no time passes in this test, so the timer that fills the defaults never
    // fires.
    score.defaultScore[Id(TypeIndex::Pin)] = 2;
    score.defaultScore[Id(TypeIndex::Lips)] = 2;
    score.defaultScore[Id(TypeIndex::Hair)] = 2.5f;
    score.playerItemScore[Id(TypeIndex::Pin)] = 80;
    score.playerItemScore[Id(TypeIndex::Lips)] = 80;
    score.playerItemScore[Id(TypeIndex::Hair)] = 80;

    score.RemoveScore(Id(TypeIndex::Pin));
    score.RemoveScore(Id(TypeIndex::Lips));
    score.RemoveScore(Id(TypeIndex::Hair));
    EXPECT_FLOAT_EQ(score.playerItemScore[Id(TypeIndex::Pin)], 60.0f);  // 2 x 1.5 x 20
    EXPECT_FLOAT_EQ(score.playerItemScore[Id(TypeIndex::Lips)], 20.0f);
    EXPECT_FLOAT_EQ(score.playerItemScore[Id(TypeIndex::Hair)], 80.0f) << "no factor: left as it was";
}

// One look pair to grade: item scores by category index, the player's face mask, the dress slot.
struct Look {
    // The rows fill these fields by position, so a new field belongs at the end. A category left
    // out of a map keeps the fresh controller's 0.
    std::map<int, float> player, competitor;
    bool playerMask = false;
    bool dressShown = false;
};

// The first row shows that the sum is truncated, not its parts: 40.9 + 20.9 = 61.8 gives 61, while
// cutting each score first would give 60. The two masks are found differently: the player's from
// the item selected in the outfit, the competitor's from its Facemask score, the only sign of a
// mask its row sets.
TEST_F(ScoreControllerTest, GradingAppliesMaskAndDressRulesCountsOnlyTheTaskAndTruncates) {
    struct Row {
        const char* what;
        Look look;
        float player, competitor;
    } rows[] = {
        {"truncated toward zero", {{{TypeIndex::Top, 40.9f}, {TypeIndex::Hair, 20.9f}}, {{TypeIndex::Top, 50.6f}}}, 61, 50},
        {"outside the task never counts", {{{TypeIndex::Top, 30}, {TypeIndex::Wings, 500}}, {{TypeIndex::Wings, 500}}}, 30, 0},
        {"player's mask drops lips and blush",
         {{{TypeIndex::Lips, 90}, {TypeIndex::Blush, 30}, {TypeIndex::Facemask, 10}}, {{TypeIndex::Top, 1}}, true},
         10, 1},
        {"competitor's mask drops lips and blush",
         {{{TypeIndex::Top, 5}}, {{TypeIndex::Lips, 90}, {TypeIndex::Blush, 30}, {TypeIndex::Facemask, 10}}},
         5, 10},
        {"no dress shown: the dress score is dropped",
         {{{TypeIndex::DressSet, 70}, {TypeIndex::Top, 20}, {TypeIndex::Bottom, 15}}, {}}, 35, 0},
        {"dress shown: top and bottom are dropped",
         {{{TypeIndex::DressSet, 70}, {TypeIndex::Top, 20}, {TypeIndex::Bottom, 15}}, {}, false, true}, 70, 0},
    };
    for (const Row& row : rows) {
        MatchScene scene(*prefs);
        for (int i = 0; i <= TypeIndex::Accessory; ++i)
            if (i != TypeIndex::Wings) scene.loader->task.filter_types.push_back(Id(i));
        if (row.look.playerMask) scene.outfit->idItemSelected[Id(TypeIndex::Facemask)] = 501;
        Node* dress = scene.runtime.CreateNode("dress");
        dress->SetActive(row.look.dressShown);
        // The list is indexed by category, so it needs a place for each index up to Accessory.
        // Only the dress slot gets a renderer, and whether its node is active decides if the dress
        // counts or the top and bottom do.
        scene.outfit->typeSprite.assign(TypeIndex::Accessory + 1, nullptr);
        scene.outfit->typeSprite[TypeIndex::DressSet] = dress->Add<SpriteRenderer>();
        scene.runtime.Tick(kFrame);
        ScoreController& score = Score(scene);
        for (auto [index, value] : row.look.player) score.playerItemScore[Id(index)] = value;
        for (auto [index, value] : row.look.competitor) score.competitorItemScore[Id(index)] = value;
        score.GradingModel();
        EXPECT_FLOAT_EQ(score.playerScore, row.player) << row.what;
        EXPECT_FLOAT_EQ(score.competitorScore, row.competitor) << row.what;
    }
}

TEST_F(ScoreControllerTest, EqualTotalsGoToThePlayerByTwoToNine) {
    std::set<int> bonuses;
    // Fixed seeds make the run repeatable, and 300 of them leave ample room for all eight bonuses
    // to turn up. A store per seed keeps the matches independent.
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        std::unique_ptr<Prefs> own = Prefs::Open(":memory:");
        MatchScene scene(*own, seed);
        scene.loader->task.filter_types = {Id(TypeIndex::Top)};
        ScoreController& score = Score(scene);
        // 57.9 and 57.2 both become 57: a tie.
        score.playerItemScore[Id(TypeIndex::Top)] = 57.9f;
        score.competitorItemScore[Id(TypeIndex::Top)] = 57.2f;
        score.GradingModel();
        ASSERT_FLOAT_EQ(score.competitorScore, 57);
        const int bonus = static_cast<int>(score.playerScore) - 57;
        ASSERT_GE(bonus, 2) << seed;
        ASSERT_LE(bonus, 9) << seed;
        bonuses.insert(bonus);
    }
    EXPECT_EQ(bonuses.size(), 8u) << "every bonus from 2 to 9 occurs";
}

// Under a sure win each competitor score is capped at the player's for that category: Top stays 40
// against 50, Skin falls from 80 to 0, total 40. In the masked row the cap must come after the
// mask rule. Capping first would leave lips 40 and blush 40, so 80 instead of 0.
TEST_F(ScoreControllerTest, ASureWinHoldsTheCompetitorToThePlayerInEveryCategory) {
    enum class Plan { None, SureWinDrawn, ForcedWin };
    struct Row {
        const char* what;
        Plan plan;
        Look look;
        float player, competitor;
    } rows[] = {
        // The player's default skin scores nothing; the competitor's drawn skin does.
        {"no plan: the totals stand", Plan::None, {{{TypeIndex::Top, 50}}, {{TypeIndex::Top, 40}, {TypeIndex::Skin, 80}}}, 50, 120},
        {"a drawn sure win holds the skin", Plan::SureWinDrawn, {{{TypeIndex::Top, 50}}, {{TypeIndex::Top, 40}, {TypeIndex::Skin, 80}}},
         50, 40},
        // The player's mask drops her lips and blush; the competitor's lips and blush are held too.
        {"a forced win holds after the mask rule", Plan::ForcedWin,
         {{{TypeIndex::Facemask, 30}, {TypeIndex::Lips, 40}, {TypeIndex::Blush, 40}}, {{TypeIndex::Lips, 40}, {TypeIndex::Blush, 60}}, true},
         30, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MatchScene scene(*prefs);
        for (int i = 0; i <= TypeIndex::Accessory; ++i) scene.loader->task.filter_types.push_back(Id(i));
        if (row.look.playerMask) scene.outfit->idItemSelected[Id(TypeIndex::Facemask)] = 501;
        auto* rate = scene.runtime.CreateNode("WinRateController")->Add<WinRateController>();
        ScoreController& score = Score(scene);
        scene.runtime.Tick(kFrame);
        ASSERT_EQ(WinRateController::instance, rate);
        // Written after the tick, as the scores below are, so that nothing done in the first frame
        // can overwrite them.
        rate->isDefinitelyWin = row.plan == Plan::SureWinDrawn;
        if (row.plan == Plan::ForcedWin) ScoreController::ForceNextOutcome(true);
        for (auto [index, value] : row.look.player) score.playerItemScore[Id(index)] = value;
        for (auto [index, value] : row.look.competitor) score.competitorItemScore[Id(index)] = value;
        score.GradingModel();
        EXPECT_FLOAT_EQ(score.playerScore, row.player);
        EXPECT_FLOAT_EQ(score.competitorScore, row.competitor);
        // Were the static outcome to survive the grading, it would also decide the next row or
        // test.
        EXPECT_FALSE(ScoreController::ForcedOutcome()) << "a forced outcome serves one grading";
    }
}

// Both totals truncate to 57, and the forced loss turns the usual tie rule round: the player stays
// at 57 and the competitor ends between the two bonus limits above it.
TEST_F(ScoreControllerTest, AForcedLossThatEndsLevelGivesTheTieBonusToTheCompetitor) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        std::unique_ptr<Prefs> own = Prefs::Open(":memory:");
        MatchScene scene(*own, seed);
        scene.loader->task.filter_types = {Id(TypeIndex::Top)};
        ScoreController& score = Score(scene);
        score.playerItemScore[Id(TypeIndex::Top)] = 57.9f;
        score.competitorItemScore[Id(TypeIndex::Top)] = 57.2f;
        ScoreController::ForceNextOutcome(false);
        score.GradingModel();
        ASSERT_FLOAT_EQ(score.playerScore, 57);
        const float bonus = score.competitorScore - 57;
        ASSERT_GE(bonus, ScoreController::kTieBonusMin) << seed;
        ASSERT_LE(bonus, ScoreController::kTieBonusMax) << seed;
        ASSERT_FALSE(ScoreController::ForcedOutcome());
    }
}

// Both scenes use the fixture's store, so the second grading builds on the first: 60 + 45 = 105.
// The lower score comes second to show that it does not replace the best. The competitor's 10
// avoids a tie, whose bonus would change the player's score.
TEST_F(ScoreControllerTest, GradingAddsToTheRunningTotalAndKeepsTheBestScore) {
    for (float top : {60.0f, 45.0f}) {
        MatchScene scene(*prefs);
        scene.loader->task.filter_types = {Id(TypeIndex::Top)};
        ScoreController& score = Score(scene);
        score.playerItemScore[Id(TypeIndex::Top)] = top;
        score.competitorItemScore[Id(TypeIndex::Top)] = 10;
        score.GradingModel();
    }
    // The fallback of -1 makes a key that was never written show up as a failure distinct from a
    // stored 0.
    EXPECT_EQ(prefs->GetInt(ScoreController::kCollectPointsKey, -1), 105);
    EXPECT_EQ(prefs->GetInt(ScoreController::kHighestScoreKey, -1), 60);
}

// The score handed on is the truncated total, 42 from 42.7. Starting from -1 tells no call at all
// from a score of 0.
TEST_F(ScoreControllerTest, OnlyAnEventMatchThatIsNotASpecialPlayHandsTheScoreOn) {
    struct Row {
        GameMode mode;
        bool special;
        int expected;  // score handed on, -1 = none
    } rows[] = {{GameMode::Event, false, 42}, {GameMode::Event, true, -1}, {GameMode::Normal, false, -1}};
    for (const Row& row : rows) {
        MatchScene scene(*prefs);
        scene.loader->gameMode = row.mode;
        scene.loader->task.filter_types = {Id(TypeIndex::Top)};
        ScoreController& score = Score(scene);
        int handed = -1;
        score.SubmitScoreEvent = [&](int32_t s) { handed = s; };
        score.isSpecialPlay = [&] { return row.special; };
        score.playerItemScore[Id(TypeIndex::Top)] = 42.7f;
        score.GradingModel();
        EXPECT_EQ(handed, row.expected) << static_cast<int>(row.mode) << row.special;
    }
}

// No frame runs after the call, so this covers only the set-up: the step is a fiftieth of the
// target, 57 / 50 = 1.14, which reaches it in 50 steps.
TEST_F(ScoreControllerTest, StartCountingRollsACounterToTheScore) {
    MatchScene scene(*prefs);
    ScoreController& score = Score(scene);
    Counting* counter = scene.runtime.CreateNode("counter")->Add<Counting>();
    score.StartCounting(counter, 57);
    EXPECT_TRUE(counter->isStart);
    EXPECT_FLOAT_EQ(counter->destination, 57);
    EXPECT_FLOAT_EQ(counter->step, 57.0f / 50);
}

}  // namespace
}  // namespace vestara

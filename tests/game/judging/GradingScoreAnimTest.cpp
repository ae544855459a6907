// The judging show on the real match screen (shipped pack, the game's scene builder): the points it
// reveals, the two-stage roll-up around them, the sparks and their arrivals, the item swell and
// highlight, the player stepping behind the competitor, the winner step (once, from the totals,
// a level score a player win), the streaks and the arc of a spark.
#include "game/judging/GradingScoreAnim.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <string>

#include "engine/Canvas.h"
#include "engine/Device.h"
#include "engine/SpriteRenderer.h"
#include "game/match/CompetitorModel.h"
#include "game/match/Counting.h"
#include "game/match/GameController.h"
#include "game/match/ItemController.h"
#include "game/match/ScoreController.h"
#include "game/match/ScreenTestSupport.h"
#include "game/match/TypeIndex.h"
#include "game/rig/ModelRig.h"
#include "game/shell/PrefKeys.h"

namespace vestara {
namespace {

using testing::ScreenWorld;

constexpr int32_t kTask = 31;
// From submit to the reveal: the cards' delay, the countdown, the competitor's entrance.
constexpr double kEntrance = 1;

// A match on the screen, submitted with a countdown of `countdown` seconds.
struct Show {
    explicit Show(std::optional<bool> outcome = true) {
        ScoreController::ForceNextOutcome(outcome);
        w.TutorialDone(true);
        w.Open(kTask);
        w.Run(3);
        game = GameController::instance;
        items = ItemController::instance;
        scores = ScoreController::instance;
        grading = GradingScoreAnim::instance;
    }
    ~Show() { ScoreController::ForceNextOutcome(std::nullopt); }

    // Wears the first item of a category's list as its cell would.
    void Wear(int index) {
        if (TypeController* button = w.Clothing(index)) button->OnClick(false);
        w.Run(0.1);
        ASSERT_EQ(items->typeIndex, index);
        ASSERT_FALSE(items->CurrentList().empty());
        items->SelectOnClick(0);
        w.Run(0.1);
    }
    // Submits and runs to the frame in which the reveal starts.
    void SubmitAndWaitForTheReveal(int countdown = 2) {
        w.runtime.Random().judging.QueueInt(countdown);
        game->Submit();
        const double due = Now() + UIController::kCardsDelay + countdown + kEntrance;
        while (!grading->IsGrading() && Now() < due + 1) w.runtime.Tick(ScreenWorld::kFrame);
        ASSERT_TRUE(grading->IsGrading());
        EXPECT_NEAR(Now(), due, 0.05);
        revealStart = Now();
    }
    double Now() const { return w.runtime.GetClock().GameTime(); }
    // Runs to `at` seconds into the reveal.
    void RunTo(double at) {
        while (Now() < revealStart + at) w.runtime.Tick(ScreenWorld::kFrame);
    }
    int Layer(SpriteRenderer* r) const { return r->GetNode().sortingLayer; }
    int Layer(const char* name) { return w.runtime.Layers().IndexOf(name); }
    float PlayerCounter() const { return scores->playerScoreText->destination; }
    float RivalCounter() const { return scores->competitorScoreText->destination; }

    ScreenWorld w;
    GameController* game = nullptr;
    ItemController* items = nullptr;
    ScoreController* scores = nullptr;
    GradingScoreAnim* grading = nullptr;
    double revealStart = 0;
};

TEST(GradingScoreAnimTest, ThePointsAreTheHeadThenTheWornSlotsOfTheFirstEightCategories) {
    Show s;
    ASSERT_NE(s.grading, nullptr);
    s.Wear(TypeIndex::DressSet);
    s.Wear(TypeIndex::Shoes);
    s.Wear(TypeIndex::Hair);  // not among the first eight
    s.game->Submit();
    s.grading->GetValue();
    const std::vector<SpriteRenderer*> player = {s.grading->playerHead, s.items->typeSprite[TypeIndex::DressSet],
                                                 s.items->typeSprite[TypeIndex::Shoes]};
    EXPECT_EQ(s.grading->playerIdSelected, player);
    EXPECT_EQ(s.grading->playerNumberItem, 3);
    // A sure win copies the player's categories: the same ones for the competitor.
    const std::vector<SpriteRenderer*> rival = {s.grading->competitorHead, CompetitorModel::instance->modelItem[TypeIndex::DressSet],
                                                CompetitorModel::instance->modelItem[TypeIndex::Shoes]};
    EXPECT_EQ(s.grading->competitorIdSelected, rival);
    EXPECT_EQ(s.grading->competitorNumberItem, 3);
}

// With only the head (n = 1) the first half is empty: the partial roll-up comes first, then the
// head's one spark, then the rest; no item swells.
TEST(GradingScoreAnimTest, AHeadOnlyLookRollsAPartBeforeItsOneSparkAndTheRestAfter) {
    Show s;
    s.w.runtime.Random().judging.QueueFloat(0.5f);
    const Vec3 dress = s.items->typeSprite[TypeIndex::DressSet]->GetNode().localScale;
    s.SubmitAndWaitForTheReveal();
    EXPECT_EQ(s.grading->playerNumberItem, 1);
    const float score = s.scores->playerScore;
    ASSERT_GT(score, 0);
    const int haptics = s.w.runtime.GetDevice().haptics;
    // 0.5 s, the fades' 0.2 s, then straight to the first (empty) flight and its 0.6 s.
    const double part = 0.5 + 0.2 + GradingScoreAnim::kFlightSeconds;
    s.RunTo(part - 0.05);
    EXPECT_EQ(s.PlayerCounter(), 0);
    EXPECT_TRUE(s.grading->bulletFly.empty());
    s.RunTo(part + 0.05);
    EXPECT_FLOAT_EQ(s.PlayerCounter(), score * 0.5f) << "the part, before any spark";
    ASSERT_EQ(s.grading->bulletFly.size(), 1u) << "the head's spark, shown at once";
    EXPECT_TRUE(s.grading->bulletFly.front()->ActiveSelf());
    EXPECT_EQ(s.w.runtime.GetDevice().haptics, haptics);
    s.RunTo(part + GradingScoreAnim::waitZoomIN + GradingScoreAnim::kFlightSeconds - 0.05);
    EXPECT_EQ(s.grading->bulletFly.size(), 1u) << "in the air";
    EXPECT_FLOAT_EQ(s.PlayerCounter(), score * 0.5f);
    s.RunTo(part + GradingScoreAnim::waitZoomIN + GradingScoreAnim::kFlightSeconds + 0.05);
    EXPECT_FLOAT_EQ(s.PlayerCounter(), score);
    EXPECT_TRUE(s.grading->bulletFly.empty());
    EXPECT_EQ(s.w.runtime.GetDevice().haptics, haptics + 1) << "one spark arrived";
    EXPECT_EQ(s.items->typeSprite[TypeIndex::DressSet]->GetNode().localScale, dress);
}

TEST(GradingScoreAnimTest, ItemsSwellByTheirKindAndTheirHighlightSweepsAcrossBeforeTheSparkShows) {
    struct Case {
        int index;
        float swell;
    };
    for (Case c : {Case{TypeIndex::DressSet, GradingScoreAnim::kSwellCover}, Case{TypeIndex::Shoes, GradingScoreAnim::kSwellItem}}) {
        SCOPED_TRACE(c.index);
        Show s;
        s.Wear(c.index);
        SpriteRenderer* item = s.items->typeSprite[c.index];
        Node& node = item->GetNode();
        const float scale = node.localScale.x;
        Node* highlight = node.Child(1);
        ASSERT_NE(highlight, nullptr);
        s.grading->StartRoutine(s.grading->PlayAnim(1, item, true));
        ASSERT_EQ(s.grading->bulletFly.size(), 1u);
        Node* spark = s.grading->bulletFly.front();
        EXPECT_FALSE(spark->ActiveSelf()) << "hidden until the highlight has passed";
        EXPECT_NEAR(spark->WorldPosition().x, node.WorldPosition().x, 1e-4);
        EXPECT_NEAR(spark->WorldPosition().y, node.WorldPosition().y, 1e-4);
        s.w.Run(GradingScoreAnim::kSwellSeconds + 0.02);
        EXPECT_NEAR(node.localScale.x, scale * c.swell, 1e-4);
        EXPECT_TRUE(highlight->ActiveSelf());
        EXPECT_FLOAT_EQ(highlight->localPosition.y, 0);
        s.w.Run(GradingScoreAnim::kSweepSeconds);
        EXPECT_FLOAT_EQ(highlight->localPosition.x, GradingScoreAnim::kSweepX);
        EXPECT_TRUE(spark->ActiveSelf());
        s.w.Run(GradingScoreAnim::kSwellSeconds + 0.02);
        EXPECT_FLOAT_EQ(node.localScale.x, scale);
    }
}

TEST(GradingScoreAnimTest, ThePlayerStepsBehindForTheCompetitorsItemsAndComesBackInFrontOnAWin) {
    for (bool win : {true, false}) {
        SCOPED_TRACE(win ? "win" : "loss");
        Show s(win);
        s.Wear(TypeIndex::DressSet);
        s.SubmitAndWaitForTheReveal();
        ModelRig& rig = *s.grading->playerRig;
        auto whole = [&](int layer) {
            for (int i : {TypeIndex::DressSet, TypeIndex::Shoes, TypeIndex::Hair, TypeIndex::Lips, TypeIndex::Jacket, TypeIndex::Skin})
                EXPECT_EQ(s.Layer(s.items->typeSprite[i]), layer) << "slot " << i;
            EXPECT_EQ(s.Layer(rig.modelSprite), layer) << "the body";
            EXPECT_EQ(s.game->canvasPlayer->GetNode().sortingLayer, layer);
        };
        whole(s.Layer("DressUp"));
        // The player's half: 0.7 s, the head and the dress, two flights, and the settle time.
        s.RunTo(0.7 + 2 * GradingScoreAnim::waitZoomIN + 2 * GradingScoreAnim::kFlightSeconds + GradingScoreAnim::duration / 2 + 0.05);
        EXPECT_FLOAT_EQ(s.PlayerCounter(), s.scores->playerScore);
        whole(s.Layer("PlayerLose"));
        EXPECT_EQ(s.Layer(s.game->playerShadow), s.Layer("PlayerLose"));
        EXPECT_EQ(s.RivalCounter(), 0) << "the competitor's items come now";
        s.w.Run(8);
        ASSERT_TRUE(s.grading->WinnerDone());
        whole(s.Layer(win ? "DressUp" : "PlayerLose"));
        EXPECT_EQ(s.Layer(s.game->playerShadow), s.Layer(win ? "Default" : "PlayerLose"));
    }
}

// A level score is a player win; the winner step and the streaks run once, and the popup opens.
TEST(GradingScoreAnimTest, ALevelScoreIsAPlayerWinAppliedOnceAndTheResultPopupOpens) {
    Show s(std::nullopt);
    s.game->Submit();
    s.scores->playerScore = s.scores->competitorScore = 200;
    s.w.Run(30);
    ASSERT_TRUE(s.grading->WinnerDone());
    EXPECT_TRUE(s.game->isWin);
    EXPECT_EQ(s.w.prefs->GetInt(PrefKeys::kCurLevel), 1);
    EXPECT_EQ(s.w.prefs->GetInt(PrefKeys::kCompleteXxxMatches), 1);
    EXPECT_EQ(s.w.prefs->GetInt(PrefKeys::kWinStreak), 1);
    EXPECT_TRUE(s.w.ui->popupResult->ActiveSelf());
    EXPECT_TRUE(s.w.ui->winnersObject->ActiveSelf());
    EXPECT_FALSE(s.w.ui->countingPanel->ActiveSelf()) << "the score panel has left";
    // Started again (a second countdown's end): nothing more.
    s.grading->StartGrading();
    s.w.Run(30);
    EXPECT_EQ(s.w.prefs->GetInt(PrefKeys::kCurLevel), 1);
    EXPECT_EQ(s.w.prefs->GetInt(PrefKeys::kCompleteXxxMatches), 1);
    EXPECT_EQ(s.w.prefs->GetInt(PrefKeys::kWinStreak), 1);
}

TEST(GradingScoreAnimTest, TheStreaksFollowWinsAndLossesAndAreSentAsUserProperties) {
    struct Case {
        const char* what;
        int32_t win, lose;  // stored before the match
        bool playerWins;
        int32_t wantWin, wantLose;
    } cases[] = {
        {"a first win", 0, 0, true, 1, 0},
        {"a second win", 1, 0, true, 2, 0},
        {"then a loss", 2, 0, false, 0, 1},
        {"a loss after a loss", 0, 1, false, 0, 2},
        {"a win after a stored negative streak", -4, 3, true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Show s(c.playerWins);
        s.w.prefs->SetInt(PrefKeys::kWinStreak, c.win);
        s.w.prefs->SetInt(PrefKeys::kLoseStreak, c.lose);
        s.SubmitAndWaitForTheReveal();
        s.w.Run(12);
        ASSERT_TRUE(s.grading->WinnerDone());
        EXPECT_EQ(s.game->isWin, c.playerWins);
        EXPECT_EQ(s.w.prefs->GetInt(PrefKeys::kWinStreak), c.wantWin);
        EXPECT_EQ(s.w.prefs->GetInt(PrefKeys::kLoseStreak), c.wantLose);
        EXPECT_EQ(s.w.analytics.userProperties["win_streak"], std::to_string(c.wantWin));
        EXPECT_EQ(s.w.analytics.userProperties["lose_streak"], std::to_string(c.wantLose));
    }
}

TEST(GradingScoreAnimTest, BothStreaksAreOneTransaction) {
    testing::TempDir dir;
    const std::string path = (dir.Path() / "prefs.db").string();
    Show s(false);
    s.w.prefs = Prefs::Open(path);
    s.w.runtime.prefs = s.w.prefs.get();
    s.w.prefs->SetInt(PrefKeys::kWinStreak, 3);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The second write of the pair is refused: the first must not stay.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'lose_streak' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    s.SubmitAndWaitForTheReveal();
    s.w.Run(12);
    ASSERT_TRUE(s.grading->WinnerDone());
    EXPECT_EQ(Prefs::Open(path)->GetInt(PrefKeys::kWinStreak), 3);
    EXPECT_FALSE(Prefs::Open(path)->Has(PrefKeys::kLoseStreak));
    EXPECT_EQ(s.w.analytics.userProperties.count("win_streak"), 0u) << "nothing reported that was not kept";
}

TEST(GradingScoreAnimTest, TheArcOfASpark) {
    const float h = 2;
    struct Case {
        const char* what;
        Vec3 start, end;
        Vec3 apex;  // at t = 0.5
    } cases[] = {
        // Level within 0.1: straight up by the height.
        {"level", {0, 0, 0}, {4, 0.05f, 0}, {2, 0.025f + h, 0}},
        // Rising to the right: away from the line on its upper-left side.
        {"rising", {0, 0, 0}, {3, 4, 0}, {1.5f - 0.8f * h, 2 + 0.6f * h, 0}},
        // Falling to the right: on its upper-right side.
        {"falling", {0, 4, 0}, {3, 0, 0}, {1.5f + 0.8f * h, 2 + 0.6f * h, 0}},
        // Straight up: no side to bend to, the line itself.
        {"vertical", {1, 0, 0}, {1, 3, 0}, {1, 1.5f, 0}},
    };
    auto near = [](Vec3 a, Vec3 b) { return (a - b).Length() < 1e-4f; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(near(GradingScoreAnim::SampleParabola(c.start, c.end, h, 0), c.start));
        EXPECT_TRUE(near(GradingScoreAnim::SampleParabola(c.start, c.end, h, 1), c.end));
        Vec3 apex = GradingScoreAnim::SampleParabola(c.start, c.end, h, 0.5f);
        EXPECT_TRUE(near(apex, c.apex)) << apex.x << ", " << apex.y;
        const std::vector<Vec3> points = GradingScoreAnim::ListPoint(c.start, c.end, h);
        ASSERT_EQ(points.size(), 11u);
        EXPECT_TRUE(near(points.front(), c.start));
        EXPECT_TRUE(near(points[5], c.apex));
        EXPECT_TRUE(near(points.back(), c.end));
    }
}

}  // namespace
}  // namespace vestara

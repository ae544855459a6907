// The first-match tutorial on the real match screen: the twelve steps followed by taps where the
// hand points, with their "tutorial_action" records and pauses; taps that must not advance a step;
// the finish's keys; a match left half way leaves the tutorial to start again; and the reports
// once the tutorial is done.
#include "game/tutorial/TutorialGameplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Animator.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/RecyclingList.h"
#include "engine/Runtime.h"
#include "engine/Scenes.h"
#include "engine/ScrollView.h"
#include "game/match/GameController.h"
#include "game/match/ItemScrollView.h"
#include "game/match/ScreenTestSupport.h"
#include "game/match/TypeIndex.h"

namespace vestara {
namespace {

using testing::ScreenWorld;

constexpr int32_t kTutorialTask = 2381;  // the first match's task (the tutorial topic's)
// The extra 0.1 s carries the run just past the end of both delays, so the frame that opens the
// task popup has been ticked by the time a test looks for it.
constexpr double kIntro = GameController::kIntroDelay + GameController::kTutorialIntroExtra + 0.1;

using Action = std::pair<std::string, int>;

// A fresh first match driven the way a player would. The tutorial pointer and w.ui belong to the
// open GamePlay scene, so a test that loads the scene again must read both from their instances
// before using any helper here.
struct FirstMatch {
    ScreenWorld w;
    TutorialGameplay* tutorial = nullptr;

    // The preference is set before Open, so the scene starts up already knowing the tutorial is
    // not done. The optional hook is run by Open and lets a test change the loaded task, for
    // example by removing a type from its filter.
    explicit FirstMatch(const std::function<void(ScreenWorld&)>& beforeScene = {}) {
        w.TutorialDone(false);
        w.Open(kTutorialTask, [&] {
            if (beforeScene) beforeScene(w);
        });
        tutorial = TutorialGameplay::instance;
    }
    // Past the intro, the task popup closed as a player would.
    void PastIntro() {
        // Runs the whole intro length from now, whatever time has already passed, so a test may
        // run part of it first and still call this.
        w.Run(kIntro);
        // A fatal assertion here leaves only this helper; the calling test carries on and will
        // usually fail again at its next check.
        ASSERT_TRUE(w.ui->popupTask->ActiveSelf()) << "the intro opens the task popup";
        w.TapThrough(w.ui->popupTask->FindDeep("btnClose"), ScreenWorld::Taps::Once);
        w.Run(0.5);
    }
    Node* Hand() const { return &tutorial->handTUT->GetNode(); }
    bool HintUp() const { return Hand()->ActiveInHierarchy(); }
    // Runs until the tutorial shows the hint of step (false after seconds without).
    bool RunTo(int step, double seconds = 5) {
        // The state is tested before each tick, so a step that is already showing returns true
        // without moving time on.
        for (double t = 0; t < seconds; t += ScreenWorld::kFrame) {
            // Step 12 waits for the confirmation and has no hand, so its number alone is enough;
            // the other steps also need the hand to be visible.
            if (tutorial->currentStep == step && (step == 12 || HintUp())) return true;
            w.runtime.Tick(ScreenWorld::kFrame);
        }
        return false;
    }
    // Runs until a hint is up or the confirmation is waited for.
    bool RunToHintOrConfirmation(double seconds = 5) {
        // Unlike RunTo this names no step, which suits a task where some steps are left out and
        // the next number is not known beforehand.
        for (double t = 0; t < seconds; t += ScreenWorld::kFrame) {
            if (HintUp() || tutorial->currentStep == 12) return true;
            w.runtime.Tick(ScreenWorld::kFrame);
        }
        return false;
    }
    // What a finger pressing where the hand points would press.
    Node* Pointed() { return w.runtime.GetInput().TapTarget(Hand()->ScreenCentre()); }
    // A tap where the hand points, through the input system.
    void FollowHand() {
        // The target comes from the input system's own hit test, so anything lying over the
        // control would receive the tap in its place, just as it would under a finger.
        Node* target = Pointed();
        ASSERT_NE(target, nullptr) << "the hand points at nothing";
        w.TapThrough(target, ScreenWorld::Taps::Once);
    }
    // Follows the hints until the tutorial waits at step.
    void FollowTo(int step) {
        // Must start from a newly opened match, since it begins with the intro. The hint of the
        // requested step is left up and untapped: FollowTo(4) follows the hands of steps 1, 2 and
        // 3, then waits for the fourth.
        PastIntro();
        for (int s = 1; s < step; ++s) {
            ASSERT_TRUE(RunTo(s)) << "step " << s;
            FollowHand();
        }
        ASSERT_TRUE(RunTo(step)) << "step " << step;
    }
    std::vector<Action> Actions() const {
        // Returns every record since the world was made, oldest first and across scene loads, so
        // tests compare the size before and after an act. An index that is not a number makes
        // std::stoi throw and fails the test.
        std::vector<Action> out;
        for (const auto& e : w.Events("tutorial_action"))
            out.emplace_back(ScreenWorld::Param(e, "action_name"), std::stoi(ScreenWorld::Param(e, "action_index")));
        return out;
    }
    Node* ClothesButton(int index) { return &w.Clothing(index)->GetNode(); }
    Node* MakeupButton(int index) { return &w.Makeup(index)->GetNode(); }
    Node* ClothesList() const { return &tutorial->clothes->list->GetNode(); }
    Node* MakeupList() const { return &tutorial->makeup->list->GetNode(); }
    // The first cell of the list showing an item not worn.
    Node* FreeCell(ItemListView& view) const {
        // Items that have no cell node at the moment are skipped along with the worn ones; the
        // result is null when nothing is left.
        for (int i = 0; i < static_cast<int>(view.Data.size()); ++i)
            if (Node* cell = view.CellNode(i); cell && !view.IsSelected(view.Data[i].item)) return cell;
        return nullptr;
    }
    // True only if the overlay is what a tap at this one point would press; an overlay that is
    // active but covered there counts as false.
    bool OverlayTakesTaps() { return w.runtime.GetInput().TapTarget({375, 667}) == tutorial->overlay; }
};

// A hit test may return a child of a control, so the control itself and anything below it both
// count. A null outer gives false, which turns a failed Find into a failed expectation instead of
// a crash.
bool Within(const Node& inner, const Node* outer) { return outer && (&inner == outer || inner.IsDescendantOf(outer)); }

TEST(TutorialGameplayTest, TheTwelveStepsFollowedWhereTheHandPoints) {
    FirstMatch m;
    ASSERT_NE(m.tutorial, nullptr);
    EXPECT_TRUE(m.tutorial->GetNode().ActiveInHierarchy()) << "the panel is shown while the tutorial is not done";
    // Stops 0.2 s short of the delay, to show that nothing appears early and that the step number
    // has not moved either.
    m.w.Run(TutorialGameplay::kStartDelay - 0.2);
    EXPECT_FALSE(m.HintUp()) << "the first hint waits 3 s";
    EXPECT_EQ(m.tutorial->currentStep, 0);
    m.PastIntro();

    // One step of the walk: where the hand must point, the single record its tap must add, and
    // whether the overlay then blocks taps during the pause.
    struct Row {
        int step;
        const char* what;
        std::function<bool(FirstMatch&, const Node&)> pointsAt;  // the pointed control is the right one
        Action logged;
        bool pausesWithOverlay;
    };
    // One list shows whichever category is open, so lying inside it proves little; the open
    // category is compared as well. The category is captured by value because the returned lambda
    // outlives this call.
    auto inClothesList = [](int category) {
        return [category](FirstMatch& m, const Node& n) {
            return Within(n, m.ClothesList()) && ItemController::instance->typeIndex == category;
        };
    };
    auto inMakeupList = [](int category) {
        return [category](FirstMatch& m, const Node& n) {
            return Within(n, m.MakeupList()) && ItemController::instance->typeIndex == category;
        };
    };
    // The record index is the step number plus 3: step 1 logs 4 and step 11 logs 14. Submit is the
    // one row without a blocking pause, as the player has to answer the confirmation next.
    const Row rows[] = {
        {1, "a dress of the list", inClothesList(TypeIndex::DressSet), {"use_dress_set", 4}, true},
        {2, "the shoes category",
         [](FirstMatch& m, const Node& n) { return Within(n, m.ClothesButton(TypeIndex::Shoes)); },
         {"select_type_shoes", 5}, true},
        {3, "a pair of shoes", inClothesList(TypeIndex::Shoes), {"use_shoes", 6}, true},
        {4, "the hair category", [](FirstMatch& m, const Node& n) { return Within(n, m.ClothesButton(TypeIndex::Hair)); },
         {"select_type_hair", 7}, true},
        {5, "a hairstyle", inClothesList(TypeIndex::Hair), {"use_hair", 8}, true},
        {6, "the make-up button", [](FirstMatch& m, const Node& n) { return Within(n, m.w.ui->btnMakeup); },
         {"select_makeup", 9}, true},
        {7, "a lipstick", inMakeupList(TypeIndex::Lips), {"use_lips", 10}, true},
        {8, "the lens category", [](FirstMatch& m, const Node& n) { return Within(n, m.MakeupButton(TypeIndex::Lens)); },
         {"select_type_lens", 11}, true},
        {9, "a pair of lenses", inMakeupList(TypeIndex::Lens), {"use_lens", 12}, true},
        {10, "the way back", [](FirstMatch& m, const Node& n) { return Within(n, m.w.ui->makeupTab->Find("btnBackMakeup")); },
         {"back_dressup", 13}, true},
        {11, "submit", [](FirstMatch& m, const Node& n) { return Within(n, m.w.ui->btnSubmit); }, {"submit", 14}, false},
    };
    // The rows depend on their order, each starting from the match as the tap before left it.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(m.RunTo(row.step));
        EXPECT_FALSE(m.tutorial->overlay->ActiveSelf()) << "the player may act while a hint is up";
        Node* pointed = m.Pointed();
        ASSERT_NE(pointed, nullptr);
        EXPECT_TRUE(row.pointsAt(m, *pointed)) << "the hand points at " << pointed->Path();
        if (row.step == 2)
            EXPECT_FALSE(m.w.ui->clothesTypeRow->Get<ScrollView>()->scrollingEnabled) << "the category bar stops scrolling";
        // Counting around the tap shows that it adds exactly one record, so a step reported twice
        // would fail as well as one not reported.
        const size_t before = m.Actions().size();
        m.FollowHand();
        // Kept short so that the overlay is looked at while the pause is still on; the next RunTo
        // then waits the pause out.
        m.w.Run(0.1);
        ASSERT_EQ(m.Actions().size(), before + 1);
        EXPECT_EQ(m.Actions().back(), row.logged);
        EXPECT_FALSE(m.HintUp()) << "the hand goes with the step";
        EXPECT_EQ(m.OverlayTakesTaps(), row.pausesWithOverlay);
    }

    // The confirmation: no close button, no hand; confirming finishes.
    ASSERT_TRUE(m.RunTo(12));
    EXPECT_FALSE(m.HintUp());
    ASSERT_TRUE(m.w.ui->confirmSubmitPanel->ActiveSelf());
    // With the close button hidden, the player cannot back out of the confirmation and leave the
    // tutorial stuck at its last step.
    EXPECT_FALSE(m.w.ui->objBtnCloseConfirmSubmit->ActiveSelf());
    m.w.Run(0.5);
    m.w.TapThrough(m.w.ui->confirmSubmitPanel->FindDeep("btnConfirmSubmit"), ScreenWorld::Taps::Once);
    m.w.Run(0.2);
    EXPECT_EQ(m.tutorial->currentStep, TutorialGameplay::kFinished);
    // The stored type matters as well as the value, since the key is read back elsewhere through
    // PlayerPrefsX::GetBool.
    EXPECT_EQ(m.w.prefs->TypeOf(PrefKeys::kIsTutDone), PrefType::Int) << "the bool form";
    EXPECT_EQ(m.w.prefs->GetInt(PrefKeys::kIsTutDone, 0), 1);
    EXPECT_EQ(m.w.prefs->GetInt(PrefKeys::kFirstTimePlayGame, 0), 1);
    // Thirteen records with indexes 3 to 15 and no gap: click_ok comes before step 1, eleven
    // belong to the rows above, and confirming adds only tutorial_finish.
    const std::vector<Action> expected = {{"click_ok", 3},          {"use_dress_set", 4},    {"select_type_shoes", 5},
                                          {"use_shoes", 6},         {"select_type_hair", 7}, {"use_hair", 8},
                                          {"select_makeup", 9},     {"use_lips", 10},        {"select_type_lens", 11},
                                          {"use_lens", 12},         {"back_dressup", 13},    {"submit", 14},
                                          {"tutorial_finish", 15}};
    EXPECT_EQ(m.Actions(), expected);
    const auto finish = m.w.Events("tutorial_action").back();
    EXPECT_EQ(ScreenWorld::Param(finish, "action_cate"), "finish");
    EXPECT_EQ(ScreenWorld::Param(m.w.Events("tutorial_action")[1], "action_cate"), "click");
    EXPECT_FALSE(m.w.ui->clothesTypeRow->Get<ScrollView>()->scrollingEnabled) << "for the rest of the match";
    // The match goes on to its judging.
    m.w.Run(1);
    EXPECT_EQ(m.w.ui->state_gameplay, STATE_GAMEPLAY::Submit);
}

// Each row does something close to what the step wants but not the thing itself; the step, its
// hint and the number of records must all stay as they were.
TEST(TutorialGameplayTest, AStepAdvancesOnlyOnWhatItAsksFor) {
    struct Row {
        const char* what;
        int step;
        std::function<void(FirstMatch&)> act;
    };
    const Row rows[] = {
        {"a top put on during step 1", 1,
         [](FirstMatch& m) {
             m.w.TapThrough(m.ClothesButton(TypeIndex::Top), ScreenWorld::Taps::Once);
             // Gives the list time to change over to tops; a cell taken too early could still
             // belong to the dresses, and wearing it would rightly advance step 1.
             m.w.Run(1);
             ASSERT_EQ(ItemController::instance->typeIndex, TypeIndex::Top);
             m.w.TapThrough(m.FreeCell(*m.tutorial->clothes), ScreenWorld::Taps::Once);
         }},
        {"the hair category tapped during step 2", 2,
         [](FirstMatch& m) { m.w.TapThrough(m.ClothesButton(TypeIndex::Hair), ScreenWorld::Taps::Once); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FirstMatch m;
        m.FollowTo(row.step);
        // Taken after FollowTo, whose own records are already in: click_ok alone for step 1,
        // click_ok and use_dress_set for step 2.
        const size_t before = m.Actions().size();
        row.act(m);
        m.w.Run(1);
        EXPECT_EQ(m.tutorial->currentStep, row.step);
        EXPECT_TRUE(m.HintUp());
        EXPECT_EQ(m.Actions().size(), before);
    }
}

// The player may tap elsewhere while a hint is up: the hand then points the way back, without the
// step's hint, and the step's own hint returns once the player is back on it.
TEST(TutorialGameplayTest, APlayerWhoWandersOffIsPointedBack) {
    struct Row {
        const char* what;
        int step;
        std::function<void(FirstMatch&)> wander;
        std::function<Node*(FirstMatch&)> wayBack;
    };
    const Row rows[] = {
        {"tops opened during step 1", 1,
         [](FirstMatch& m) { m.w.TapThrough(m.ClothesButton(TypeIndex::Top), ScreenWorld::Taps::Once); },
         [](FirstMatch& m) { return m.ClothesButton(TypeIndex::DressSet); }},
        {"out of make-up during step 7", 7,
         [](FirstMatch& m) { m.w.TapThrough(m.w.ui->makeupTab->Find("btnBackMakeup"), ScreenWorld::Taps::Once); },
         [](FirstMatch& m) { return m.w.ui->btnMakeup; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FirstMatch m;
        m.FollowTo(row.step);
        // The node is looked up once and kept, so the same hint can be checked as shown, hidden
        // while the player is away, and shown again.
        Node* hint = m.tutorial->objItemDress->Find("hintItem");
        if (row.step == 7) hint = m.tutorial->objItemMakeup->Find("hintMakeupItem");
        ASSERT_TRUE(hint->ActiveInHierarchy());
        row.wander(m);
        m.w.Run(1);
        ASSERT_TRUE(m.HintUp());
        EXPECT_TRUE(Within(*m.Pointed(), row.wayBack(m))) << "the hand points at " << m.Pointed()->Path();
        EXPECT_FALSE(hint->ActiveInHierarchy()) << "the step's hint is not for the way back";
        // Tapping the way back only reopens the right place; it must not count as the step's own
        // act, so the step number is compared again below.
        m.FollowHand();
        m.w.Run(1);
        EXPECT_EQ(m.tutorial->currentStep, row.step);
        EXPECT_TRUE(hint->ActiveInHierarchy());
        EXPECT_TRUE(Within(*m.Pointed(), row.step == 7 ? m.MakeupList() : m.ClothesList()));
    }
}

// A task without one of the tutorial's categories cannot be led through it: those steps are left
// out and the rest goes on to the finish, rather than waiting for ever.
TEST(TutorialGameplayTest, AStepWhoseCategoryTheTaskLacksIsLeftOut) {
    struct Row {
        const char* what;
        int32_t typeId;  // left out of the task's filter
        std::vector<std::string> leftOut;
    };
    const Row rows[] = {
        {"no hair", 10, {"select_type_hair", "use_hair"}},
        {"no lenses", 11, {"select_type_lens", "use_lens"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The filter is changed in the hook, before the scene is used, so the tutorial meets a
        // task that never had the category.
        FirstMatch m([&row](ScreenWorld& w) {
            auto& filter = w.loader->task.filter_types;
            filter.erase(std::remove(filter.begin(), filter.end(), row.typeId), filter.end());
        });
        m.PastIntro();
        // Each hint followed until the confirmation (a step left out shows none).
        for (int hints = 0; hints < 11 && m.RunToHintOrConfirmation() && m.tutorial->currentStep != 12; ++hints) {
            m.FollowHand();
            // Lets the followed hand disappear; otherwise the next wait could return at once on
            // the same hint.
            m.w.Run(0.1);
        }
        ASSERT_EQ(m.tutorial->currentStep, 12);
        m.w.Run(0.5);
        m.w.TapThrough(m.w.ui->confirmSubmitPanel->FindDeep("btnConfirmSubmit"), ScreenWorld::Taps::Once);
        m.w.Run(0.2);
        EXPECT_EQ(m.tutorial->currentStep, TutorialGameplay::kFinished);
        // A full walk leaves 13 records and each row drops two of them, so 11 remain.
        EXPECT_EQ(m.Actions().size(), 13u - row.leftOut.size());
        for (const Action& a : m.Actions())
            EXPECT_EQ(std::find(row.leftOut.begin(), row.leftOut.end(), a.first), row.leftOut.end()) << a.first;
    }
}

TEST(TutorialGameplayTest, LeavingHalfWayLeavesItToStartAgainAtStepOne) {
    FirstMatch m;
    // By now the dress and the shoes are done, so there is real progress for the next match to
    // have forgotten.
    m.FollowTo(4);
    m.w.TapThrough(m.w.ui->btnExit, ScreenWorld::Taps::Once);
    m.w.Run(0.6);
    m.w.TapThrough(m.w.ui->quitConfirmPanel->FindDeep("btnYes"), ScreenWorld::Taps::Once);
    m.w.Run(0.5);
    ASSERT_EQ(m.w.runtime.GetScenes().ActiveName(), "MainMenu");
    // Neither key may be written before the finish, or the next match would open without its
    // tutorial.
    EXPECT_FALSE(PlayerPrefsX::GetBool(*m.w.prefs, PrefKeys::kIsTutDone));
    EXPECT_EQ(m.w.prefs->GetInt(PrefKeys::kFirstTimePlayGame, 0), 0);

    // The next match.
    m.w.runtime.GetScenes().Load("GamePlay");
    m.w.Run(0.1);
    // The scene was loaded directly and not through Open, so both pointers still refer to the
    // match that was left; PastIntro uses them straight away.
    m.w.ui = UIController::instance;
    m.tutorial = TutorialGameplay::instance;
    ASSERT_NE(m.tutorial, nullptr);
    EXPECT_EQ(m.tutorial->currentStep, 0);
    EXPECT_FALSE(m.tutorial->doneDressSet || m.tutorial->clickShoes || m.tutorial->doneShoes);
    m.PastIntro();
    ASSERT_TRUE(m.RunTo(1));
    EXPECT_TRUE(Within(*m.Pointed(), m.ClothesList()));
    m.FollowHand();
    m.w.Run(0.1);
    // The recorded events are kept across the scene change: one dress record comes from
    // FollowTo(4) in the first match and one from the tap just made.
    int dressSets = 0;
    for (const Action& a : m.Actions()) dressSets += a.first == "use_dress_set";
    EXPECT_EQ(dressSets, 2) << "once in each match";
}

TEST(TutorialGameplayTest, OnceDoneThereIsNoTutorialAndReportsChangeNothing) {
    ScreenWorld w;
    w.TutorialDone(true);
    w.Open(kTutorialTask);
    TutorialGameplay* tutorial = TutorialGameplay::instance;
    ASSERT_NE(tutorial, nullptr);
    w.Run(kIntro);
    EXPECT_FALSE(tutorial->GetNode().ActiveSelf());
    // Starting it by hand must have no effect either, so the run below goes beyond the start delay
    // before the step is checked.
    tutorial->StartTutorial();
    w.Run(TutorialGameplay::kStartDelay + 0.5);
    EXPECT_EQ(tutorial->currentStep, 0);
    w.CloseTaskPopup();
    w.TapThrough(&w.Clothing(TypeIndex::Shoes)->GetNode(), ScreenWorld::Taps::Once);
    // Makes every report the steps listen for, directly and in step order, so a report that forgot
    // to check for the finished tutorial would set one of the twelve flags below.
    for (int category : {TypeIndex::Shoes, TypeIndex::Hair, TypeIndex::Lens}) tutorial->TypeClick(category);
    for (int category : {TypeIndex::DressSet, TypeIndex::Shoes, TypeIndex::Hair, TypeIndex::Lips, TypeIndex::Lens})
        tutorial->ItemWorn(category);
    tutorial->MakeUpClick();
    tutorial->BackMakeupClick();
    tutorial->SubmitClick();
    tutorial->ConfirmSubmitClick();
    for (bool flag : {tutorial->doneDressSet, tutorial->clickShoes, tutorial->doneShoes, tutorial->clickHair,
                      tutorial->doneHair, tutorial->clickMakeUp, tutorial->doneLips, tutorial->clickLens,
                      tutorial->doneLens, tutorial->clickBackMakeup, tutorial->clickSubmit, tutorial->clickConfirmSubmit})
        EXPECT_FALSE(flag);
    // Closing the task popup above must not have logged click_ok either.
    EXPECT_TRUE(w.Events("tutorial_action").empty());
}

}  // namespace
}  // namespace vestara

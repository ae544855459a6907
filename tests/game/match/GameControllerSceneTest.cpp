// The match controller on the real dress-up screen (shipped pack, the game's scene builder): the
// intro's input lock, the face view and back, submission with the competitor dressed and the
// worn shapes in the slot masks, and the result layers.
#include "game/match/GameController.h"

#include <gtest/gtest.h>

#include "engine/Button.h"

#include "engine/Canvas.h"
#include "engine/SpriteMask.h"
#include "engine/SpriteRenderer.h"
#include "engine/UIImage.h"
#include "game/match/CompetitorModel.h"
#include "game/match/HireTimeLeft.h"
#include "game/match/ItemController.h"
#include "game/match/ItemMakeUpScrollView.h"
#include "game/match/ScoreController.h"
#include "game/match/ScreenTestSupport.h"
#include "game/match/TypeIndex.h"
#include "game/rig/ChangeOrderLayerItem.h"
#include "game/rig/ModelRig.h"

namespace vestara {
namespace {

using testing::ScreenWorld;

// The one task these tests open; the intro test needs its cover and backdrop to be in the shipped
// pack.
constexpr int32_t kTask = 31;

// Wears the first item of a category's list as its cell would, and lets its pictures arrive.
void WearFirst(ScreenWorld& w, int index) {
    // SelectOnClick works on the list of the open category, so the category button is clicked
    // first and given time to switch. A missing button is skipped here, and the typeIndex check
    // then fails unless that category was already open.
    ItemController& items = *ItemController::instance;
    if (TypeController* button = w.Clothing(index)) button->OnClick(false);
    w.Run(0.1);
    // A failed ASSERT returns from this helper only; the calling test carries on with nothing
    // worn.
    ASSERT_EQ(items.typeIndex, index);
    ASSERT_FALSE(items.CurrentList().empty());
    items.SelectOnClick(0);
    w.Run(0.1);
}

// Two looks are taken in each pass: just after kIntroDelay the input is back only when the
// tutorial is done, and kTutorialIntroExtra later it is back in both cases. The screen is rebuilt
// per pass because the tutorial flag is set before Open.
TEST(GameControllerOnTheScreen, InputStaysOffThroughTheIntroLongerInTheTutorial) {
    for (bool tutorialDone : {true, false}) {
        SCOPED_TRACE(tutorialDone ? "after the tutorial" : "in the tutorial");
        ScreenWorld w;
        w.TutorialDone(tutorialDone);
        w.Open(kTask);
        GameController& game = *GameController::instance;
        ASSERT_NE(game.rayCast, nullptr);
        EXPECT_FALSE(game.rayCast->raycastEnabled);
        w.Run(GameController::kIntroDelay + 0.05);
        EXPECT_EQ(game.rayCast->raycastEnabled, tutorialDone);
        w.Run(GameController::kTutorialIntroExtra);
        EXPECT_TRUE(game.rayCast->raycastEnabled);
        EXPECT_TRUE(game.isShowPopupTask) << "the task's cover is shipped";
        ASSERT_NE(game.background, nullptr);
        EXPECT_NE(game.background->sprite, nullptr) << "the task's backdrop";
        EXPECT_EQ(game.background->color.a, 1.f);
    }
}

// Goes there and back, with state_gameplay passing through None while the view moves and reaching
// its new value only once kMoveSeconds have passed.
TEST(GameControllerOnTheScreen, TheFaceViewOpensOnTheFirstMakeUpCategoryAndClosesBackToDressUp) {
    ScreenWorld w;
    w.TutorialDone(true);
    w.Open(kTask);
    GameController& game = *GameController::instance;
    ItemController& items = *ItemController::instance;
    UIController& ui = *w.ui;
    // During the intro's list slide the make-up button does nothing.
    w.Run(GameController::kIntroDelay + GameController::kMoveSeconds + 0.02);
    // Proves that the click below really lands during the slide; without it the check could pass
    // for another reason.
    ASSERT_TRUE(ui.isMotion);
    game.ZoomToFace(false);
    EXPECT_EQ(ui.state_gameplay, STATE_GAMEPLAY::DressUp);
    // Lets the slide end, since ZoomToFace is ignored while isMotion holds.
    w.Run(1);

    game.ZoomToFace(false);
    EXPECT_EQ(ui.state_gameplay, STATE_GAMEPLAY::None) << "moving";
    ASSERT_FALSE(ui.typeMakeupButton.empty());
    // The category and the selected button change inside the ZoomToFace call itself, before the
    // camera move has ended.
    EXPECT_EQ(items.typeIndex, ui.typeMakeupButton.front()->typeIndex);
    EXPECT_EQ(ui.typeMakeupButton.front()->status, TypeController::kSelected);
    // Both button rows share the one selection, so opening make-up must also release the clothing
    // button that was selected.
    for (TypeController* b : ui.typeButton) EXPECT_NE(b->status, TypeController::kSelected) << b->typeIndex;
    w.Run(GameController::kMoveSeconds + 0.05);
    EXPECT_EQ(ui.state_gameplay, STATE_GAMEPLAY::Makeup);
    EXPECT_FLOAT_EQ(game.transformPlayer->localScale.x, GameController::kFaceZoomScale);
    EXPECT_TRUE(ui.makeupTab->ActiveSelf());

    // The face view's back button (players without a back key).
    Node* back = ui.makeupTab->Find("btnBackMakeup");
    ASSERT_TRUE(back && back->Get<Button>());
    back->Get<Button>()->Click();
    EXPECT_EQ(ui.state_gameplay, STATE_GAMEPLAY::None);
    w.Run(GameController::kMoveSeconds + 0.05);
    EXPECT_EQ(ui.state_gameplay, STATE_GAMEPLAY::DressUp);
    EXPECT_FLOAT_EQ(game.transformPlayer->localScale.x, 1);
    for (TypeMakeupController* b : ui.typeMakeupButton) EXPECT_NE(b->status, TypeController::kSelected);
}

// Submit does its work in the call: the checks follow it with no frame run in between, so the
// rival's clothes, the score and the masks must be ready when it returns.
TEST(GameControllerOnTheScreen, SubmitDressesTheCompetitorGradesAndGivesTheSlotMasksTheWornShapes) {
    ScreenWorld w;
    w.TutorialDone(true);
    w.Open(kTask);
    w.Run(3);
    GameController& game = *GameController::instance;
    ItemController& items = *ItemController::instance;
    WearFirst(w, TypeIndex::DressSet);
    WearFirst(w, TypeIndex::Shoes);
    ASSERT_NE(game.transformCompetitor, nullptr);
    EXPECT_FALSE(game.transformCompetitor->ActiveSelf()) << "the competitor is out of sight while the player dresses";
    game.Submit();
    EXPECT_EQ(w.ui->state_gameplay, STATE_GAMEPLAY::Submit);
    EXPECT_TRUE(game.transformCompetitor->ActiveInHierarchy());
    const auto& rival = CompetitorModel::instance->items;
    // Asks only that some category of the rival has a non-negative entry, so the test does not
    // depend on which items were picked.
    EXPECT_TRUE(std::any_of(rival.begin(), rival.end(), [](const auto& e) { return e.second >= 0; }));
    EXPECT_GT(ScoreController::instance->playerScore, 0);
    // Slots with nothing worn are compared too, where a null sprite must match a null mask sprite.
    for (int i = 0; i < ModelRig::kSlotsWithMask; ++i) {
        SpriteRenderer* slot = items.typeSprite[i];
        ChangeOrderLayerItem* order = ModelRig::Order(slot);
        ASSERT_TRUE(order && order->itemMask) << "slot " << i;
        EXPECT_EQ(order->itemMask->sprite, slot->sprite) << "slot " << i;
    }
    // Without one real picture the loop above could pass on null matching null in each slot.
    ASSERT_NE(items.typeSprite[TypeIndex::DressSet]->sprite, nullptr);
}

// After a win the player stays on DressUp at x 1.05 and the competitor goes to 3 at scale 0.8;
// after a loss the player goes to PlayerLose, x -1 and scale 0.8, and the competitor takes 1.05.
TEST(GameControllerOnTheScreen, TheResultDrawsTheLoserOnItsOwnLayer) {
    for (bool win : {true, false}) {
        SCOPED_TRACE(win ? "win" : "loss");
        ScreenWorld w;
        w.TutorialDone(true);
        w.Open(kTask);
        w.Run(3);
        GameController& game = *GameController::instance;
        ItemController& items = *ItemController::instance;
        game.Submit();
        game.Winner(win);
        // The places and scales are reached by a move, so they are read only after it has ended.
        w.Run(GameController::kMoveSeconds + 0.05);
        const char* layer = win ? "DressUp" : "PlayerLose";
        EXPECT_EQ(w.runtime.Layers().Name(items.typeSprite[TypeIndex::DressSet]->GetNode().sortingLayer), layer);
        EXPECT_EQ(w.runtime.Layers().Name(items.typeSprite[TypeIndex::Shoes]->GetNode().sortingLayer), layer);
        EXPECT_NEAR(game.transformPlayer->localPosition.x, win ? 1.05f : -1.f, 1e-4);
        EXPECT_NEAR(game.transformCompetitor->localPosition.x, win ? 3.f : 1.05f, 1e-4);
        EXPECT_FLOAT_EQ((win ? game.transformCompetitor : game.transformPlayer)->localScale.x, 0.8f);
        // No level is stored beforehand, so a win reads 1 and a loss leaves 0.
        EXPECT_EQ(w.prefs->GetInt(PrefKeys::kCurLevel), win ? 1 : 0);
    }
}

// A hire made in the face view runs out while its make-up cell counts down: the hire ends and the
// make-up list shows the item at its price again.
TEST(GameControllerOnTheScreen, AMakeUpHireRunningOutOnScreenPricesItsCellAgain) {
    ScreenWorld w;
    w.TutorialDone(true);
    w.Trophies(20);
    w.Open(kTask);
    w.remote->hireTime = 1.0f / 60;  // one minute
    w.Run(3);
    GameController& game = *GameController::instance;
    ItemController& items = *ItemController::instance;
    game.ZoomToFace(false);
    w.Run(1);
    ASSERT_EQ(w.ui->state_gameplay, STATE_GAMEPLAY::Makeup);
    const std::vector<Item>& list = items.CurrentList();
    // A positive price is needed so that the change to -1 and back can be seen in the cell.
    auto priced = std::find_if(list.begin(), list.end(), [](const Item& i) { return i.price > 0 && i.price_unit == "1" && i.vip == 0; });
    ASSERT_NE(priced, list.end()) << "no cash item in the first make-up category";
    // Copied before the hire, because the list is held by reference and hiring overwrites the
    // item's price with -1.
    const int32_t id = priced->id, price = priced->price;
    game.HireItemByID(id, items.typeID, "makeup");
    ItemMakeUpScrollView& makeup = *items.OSAMakeUp;
    // The hire is made by a direct call, so the test refreshes the list itself before reading its
    // cells.
    makeup.RetrieveDataAndUpdate();
    w.Run(0.2);
    // Reads the price held by the cell's data, not the catalogue. An item missing from the list
    // gives 0, which matches neither -1 nor the positive price, so both checks would fail.
    auto shownPrice = [&] {
        for (const auto& cell : makeup.Data)
            if (cell.item.id == id) return cell.item.price;
        return 0;
    };
    ASSERT_EQ(shownPrice(), -1);
    std::vector<HireTimeLeft*> countdowns;
    // The pointers are kept across the long run below, so the same countdowns seen running are
    // later asked whether they have stopped.
    makeup.GetNode().GetInChildren(countdowns);
    ASSERT_TRUE(std::any_of(countdowns.begin(), countdowns.end(), [](HireTimeLeft* c) { return c->IsCounting(); }));

    // One second past the one-minute hire, with the list on screen throughout, so the expiry has
    // to be noticed by the running countdown and not by a new match start.
    w.Run(61);
    EXPECT_TRUE(game.saveHireID.empty());
    EXPECT_EQ(shownPrice(), price);
    EXPECT_TRUE(std::none_of(countdowns.begin(), countdowns.end(), [](HireTimeLeft* c) { return c->IsCounting(); }));
}

}  // namespace
}  // namespace vestara

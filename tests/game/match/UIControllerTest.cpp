// The dress-up screen's controller on the real screen: the preview switch, the buy-or-hire popup
// (its layout by currency and hire offer, buying without enough cash, closing on category taps)
// and the back key during the first-match tutorial and with a popup open.
#include "game/match/UIController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Prefabs.h"
#include "engine/Runtime.h"
#include "engine/Scenes.h"
#include "engine/UIText.h"
#include "engine/Animator.h"
#include "engine/SpriteRenderer.h"
#include "game/daily/PopupFreeCash.h"
#include "game/match/CompetitorModel.h"
#include "game/judging/GradingScoreAnim.h"
#include "game/match/GameController.h"
#include "game/match/PopupTask.h"
#include "game/match/ScreenTestSupport.h"
#include "game/match/TypeIndex.h"
#include "game/rig/ModelRig.h"
#include "game/rig/SubTypeItem.h"
#include "game/shop/ShopController.h"
#include "io/Assets.h"
#include "support/LogCatcher.h"
#include "support/PrefabTree.h"
#include "support/TempDir.h"

namespace vestara {
namespace {

using testing::ScreenWorld;

constexpr double kIntro = 6;  // the match intro, after which the lists are shown

// Builds a bare offer: only the id, price and currency unit are set, the rest keeps its defaults.
// Unit "1" is priced in cash and "2" in gems. The id 4242 comes back as the text "4242" in the
// profile's current item and in the purchase event.
Item Offer(int32_t price, const char* unit) {
    Item item;
    item.id = 4242;
    item.price = price;
    item.price_unit = unit;
    return item;
}

// State 1 has the lists shown and state 2 is the preview. A second tap that counted would toggle
// back to 1, so finding 2 after the wait proves it was dropped. The first wait has to stay shorter
// than the backdrop's move and the later ones longer, or the taps stop testing what they are meant
// to.
TEST(UIControllerTest, PreviewTappedTwiceQuicklyIgnoresTheSecondTap) {
    ScreenWorld w;
    w.TutorialDone(true);
    w.Open(2381);
    w.Run(kIntro);
    ASSERT_EQ(w.ui->previewState, 1);
    ASSERT_TRUE(w.ui->listItemTab->ActiveSelf());

    ScreenWorld::Tap(w.ui->btnPreview);
    w.Run(0.1);
    ScreenWorld::Tap(w.ui->btnPreview);  // while the backdrop still moves
    w.Run(1);
    EXPECT_EQ(w.ui->previewState, 2);
    EXPECT_FALSE(w.ui->listItemTab->ActiveSelf());
    // The backdrop has to land exactly on its preview position; an ignored tap must not stop it
    // halfway or turn it round.
    EXPECT_FLOAT_EQ(w.ui->objBackground->Rect().anchoredPosition.x, UIController::kBackgroundPreviewX);

    // Once the move is over, a tap brings the lists back.
    ScreenWorld::Tap(w.ui->btnPreview);
    w.Run(1);
    EXPECT_EQ(w.ui->previewState, 1);
    EXPECT_TRUE(w.ui->listItemTab->ActiveSelf());
    EXPECT_FLOAT_EQ(w.ui->objBackground->Rect().anchoredPosition.x, UIController::kBackgroundListX);
}

// The item list sits at the right edge with the category column right beside it, both clear of
// the model's body (the right half of the screen's centre), and the preview slides both off screen.
TEST(UIControllerTest, TheListsStayClearOfTheModelAndSlideWhollyOffScreen) {
    ScreenWorld w;
    w.TutorialDone(true);
    w.Open(2381);
    w.Run(kIntro);
    // The full-screen node's rectangle stands for the screen, so the limits below are shares of
    // its width and hold at whatever size the runtime uses.
    const Rect screen = w.runtime.GetScenes().ActiveRoot()->FindDeep("rayCast")->ScreenRect();
    Node* list = w.ui->listItemTab->Find("list");
    ASSERT_NE(list, nullptr);
    const Rect items = list->ScreenRect(), column = w.ui->clothesTypeRow->ScreenRect();
    // The tolerance is 2% of the width: on a screen 1000 wide the list's right edge may be up to
    // 20 off the screen's.
    EXPECT_NEAR(items.x + items.w, screen.x + screen.w, screen.w * 0.02f) << "the list ends at the right edge";
    // This check and the next one hold the column's right edge in a narrow band. With the list
    // starting at 800 on a screen 1000 wide, the column has to end between 780 and 800: no overlap
    // and no wide gap.
    EXPECT_LE(column.x + column.w, items.x);
    EXPECT_GE(column.x + column.w, items.x - screen.w * 0.02f) << "the column stands right beside the list";
    EXPECT_GE(column.x, screen.x + screen.w * 0.65f) << "the column leaves the model's body clear";

    ScreenWorld::Tap(w.ui->btnPreview);
    w.Run(1);
    ASSERT_EQ(w.ui->previewState, 2);
    // The column stands left of the list, so once its left edge has passed the screen's right
    // edge, the list that slides with it is out as well.
    EXPECT_GE(w.ui->clothesTypeRow->ScreenRect().x, screen.x + screen.w) << "nothing of the lists is left on screen";
}

// Each row gets a fresh screen, because the hire flag is put in place before the scene is built
// and an offer leaves state behind in the popup, the profile and the item controller.
TEST(UIControllerTest, BuyPopupShowsTheOfferOfTheItemsCurrency) {
    // The expected look of one offer. The fields on hiring and buyX are compared for cash offers
    // only; in the gems row they are just filled in.
    struct Case {
        const char* name;
        const char* unit;
        int32_t rentFlag;
        bool soft, hire, hireDisabled;
        float buyX;
        const char* description;
    };
    // No ad network in this world: a rewarded ad is never ready.
    const Case cases[] = {
        {"cash, no hiring", "1", 0, true, false, false, 0, "This item costs 300 cash"},
        {"cash, hiring without an ad", "1", 1, true, false, true, 90, "This item costs 300 cash"},
        {"cash, a flag other than 1 offers no hiring", "1", 2, true, false, false, 0, "This item costs 300 cash"},
        {"gems", "2", 1, false, false, false, 0, "This item costs 300 gems."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenWorld w;
        w.TutorialDone(true);
        w.Open(2381, [&] { w.remote->enable_rent_item_by_reward = c.rentFlag; });
        w.Run(kIntro);
        // The two arguments end up in different places, checked below: the position 2 becomes the
        // item controller's current id, while the item's own id 4242 goes to the profile as text.
        w.ui->ShowComfirmBuyPopup(2, Offer(300, c.unit));
        w.Run(1);
        UIController& ui = *w.ui;
        EXPECT_EQ(ui.descriptionText->text, c.description);
        EXPECT_EQ(ui.objItemSoft->ActiveSelf(), c.soft);
        EXPECT_EQ(ui.objItemHard->ActiveSelf(), !c.soft);
        EXPECT_FLOAT_EQ(ui.popupComfirm->Rect().anchoredPosition.y, UIController::kBuyPopupShownY);
        // Submit and preview are hidden for as long as the offer is open. Other tests here use the
        // submit button's return as the sign that the offer closed.
        EXPECT_FALSE(ui.btnSubmit->ActiveSelf());
        EXPECT_FALSE(ui.btnPreview->ActiveSelf());
        EXPECT_EQ(w.profile->currentItemID, "4242");
        EXPECT_EQ(ItemController::instance->currentID, 2);
        if (c.soft) {
            EXPECT_EQ(ui.txtPrice->text, "300");
            // Only flag 1 offers hiring. With no ad ready the greyed button takes the live one's
            // place, and the buy button moves to x 90 to make room. With flag 0 or 2 neither hire
            // button shows and buy stays at x 0.
            EXPECT_EQ(ui.buttonHire->ActiveSelf(), c.hire);
            EXPECT_EQ(ui.buttonHireDisable->ActiveSelf(), c.hireDisabled);
            EXPECT_FLOAT_EQ(ui.buttonBuy->Rect().anchoredPosition.x, c.buyX);
            EXPECT_FLOAT_EQ(ui.buttonBuy->Rect().anchoredPosition.y, -41);
            EXPECT_EQ(ui.txtHireTime->GetNode().ActiveSelf(), c.rentFlag == 1) << "the hire text goes with the offer";
            // The label is filled in for flag 2 as well, although its node is hidden then; only
            // flag 1 makes it visible. The text alone therefore doesn't tell whether hiring is
            // offered.
            if (c.rentFlag) {
                EXPECT_EQ(ui.txtHireTime->text, "Use For 12 Hours");
            }
        } else {
            EXPECT_EQ(ui.txtPriceHard->text, "300");
        }
    }
}

// Covers both sides of the price limit: 299 cash against a price of 300 is refused, exactly 300 is
// enough.
TEST(UIControllerTest, BuyingWithTooLittleCashAsksForFreeCashAndLeavesTheItemUnpaid) {
    struct Case {
        int32_t balanceOverPrice;
        bool asksFreeCash;
    };
    for (const Case c : {Case{-1, true}, Case{0, false}}) {
        SCOPED_TRACE(c.balanceOverPrice);
        ScreenWorld w;
        w.TutorialDone(true);
        w.Open(2381);
        w.Run(kIntro);
        PopupFreeCash* freeCash = w.ui->popupFreeCashController;
        ASSERT_NE(freeCash, nullptr);
        // Starts from a source other than the expected one, so that reading BuyItem later proves
        // the tap on buy set it.
        freeCash->actionSource = PopupFreeCashPlacement::PlayEvent;
        const Item offer = Offer(300, "1");
        // Has to leave the profile with 299 or 300 cash. The refused case reads 299 back after the
        // tap, which shows that nothing was taken.
        w.profile->softCurrencyChanged(offer.price + c.balanceOverPrice);
        w.ui->ShowComfirmBuyPopup(1, offer);
        w.Run(1);

        ScreenWorld::Tap(w.ui->buttonBuy);
        w.Run(1);
        if (c.asksFreeCash) {
            EXPECT_TRUE(freeCash->IsOpen());
            EXPECT_EQ(freeCash->actionSource, PopupFreeCashPlacement::BuyItem);
            EXPECT_EQ(w.profile->softCurrency, offer.price - 1);
            // A refused purchase must leave no trace: the balance is unchanged, the item isn't
            // saved as owned and no purchase event is sent.
            EXPECT_FALSE(GameController::instance->CheckSaveItem(offer.id));
            EXPECT_FALSE(w.ui->btnSubmit->ActiveSelf());  // the offer stays open
            EXPECT_TRUE(w.Events("normal_buy_item_cash").empty());
        } else {
            EXPECT_FALSE(freeCash->IsOpen());
            EXPECT_TRUE(w.ui->btnSubmit->ActiveSelf());  // bought: the offer closed
            auto bought = w.Events("normal_buy_item_cash");
            ASSERT_EQ(bought.size(), 1u);
            EXPECT_EQ(ScreenWorld::Param(bought[0], "item"), "4242");
            EXPECT_EQ(ScreenWorld::Param(bought[0], "topic_value"), w.loader->topic.name);
            // Guards the comparison above, which would also pass if the event and the loader both
            // held an empty topic name.
            EXPECT_FALSE(w.loader->topic.name.empty());
        }
    }
}

// The close runs on a category tap as soon as an offer has been shown once in the match, not just
// while one is open. The test opens a single offer and then taps three categories.
TEST(UIControllerTest, OnceTheBuyPopupWasShownEveryCategoryTapClosesIt) {
    ScreenWorld w;
    w.TutorialDone(true);
    w.Open(2381);
    w.Run(kIntro);
    // Before any offer, a category tap plays no close sound.
    ScreenWorld::Tap(&w.Clothing(TypeIndex::Top)->GetNode());
    w.Run(1);
    EXPECT_EQ(w.Played("close_popup"), 0u);

    // The only offer in this test. The first tap in the loop closes it, and the later ones find
    // the popup already hidden.
    w.ui->ShowComfirmBuyPopup(0, Offer(50, "1"));
    w.Run(1);
    size_t closes = 0;
    // Top is left out because it was selected above, and a tap on the selected category does
    // nothing.
    for (int index : {TypeIndex::Bottom, TypeIndex::Shoes, TypeIndex::Hair}) {
        SCOPED_TRACE(index);
        // Hides both buttons by hand in each round. After the first round they would be visible
        // anyway, and their state would say nothing about the current tap.
        w.ui->btnSubmit->SetActive(false);
        w.ui->btnPreview->SetActive(false);
        ScreenWorld::Tap(&w.Clothing(index)->GetNode());
        w.Run(1);
        // The count goes 1, 2, 3: the close sound plays on each tap, also when the popup was
        // already down.
        EXPECT_EQ(w.Played("close_popup"), ++closes);
        EXPECT_TRUE(w.ui->btnSubmit->ActiveSelf());
        EXPECT_TRUE(w.ui->btnPreview->ActiveSelf());
        EXPECT_FLOAT_EQ(w.ui->popupComfirm->Rect().anchoredPosition.y, UIController::kBuyPopupHiddenY);
    }
}

// The checks run in order: first a whole outfit, which is a dress or a top with a bottom, then
// make-up if the task offers it, and then the confirmation. A top with lips but no bottom
// therefore gets the notice, not the make-up question.
TEST(UIControllerTest, SubmitChecksTheOutfitBeforeConfirming) {
    // The single panel a case expects. All three are compared each time, so a second panel opening
    // along with the right one fails the test.
    enum Panel { Notice, NoMakeup, Confirm };
    struct Case {
        const char* name;
        std::vector<int> worn;  // category indexes with an item on
        bool taskHasMakeup;
        bool tutorialDone;
        Panel panel;
    };
    const Case cases[] = {
        {"nothing on", {}, true, true, Notice},
        {"a top without a bottom", {TypeIndex::Top, TypeIndex::Lips}, true, true, Notice},
        {"a dress without make-up", {TypeIndex::DressSet}, true, true, NoMakeup},
        {"a dress without make-up, none offered", {TypeIndex::DressSet}, false, true, Confirm},
        {"a dress and lips", {TypeIndex::DressSet, TypeIndex::Lips}, true, true, Confirm},
        {"top, bottom and lens", {TypeIndex::Top, TypeIndex::Bottom, TypeIndex::Lens}, true, true, Confirm},
        {"a dress and lips in the tutorial", {TypeIndex::DressSet, TypeIndex::Lips}, true, false, Confirm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenWorld w;
        w.TutorialDone(c.tutorialDone);
        // The filter has to change before the scene is built, since the category buttons are made
        // from it. The list left here is the task's own without its three make-up types.
        w.Open(2381, [&] {
            if (!c.taskHasMakeup) w.loader->task.filter_types = {1, 2, 10, 3, 4};
        });
        w.Run(kIntro + 3);
        ItemController& items = *ItemController::instance;
        // The selection maps a type id to an item id, and 0 means nothing is worn. Values are set
        // to 0 and the keys kept, which also takes off anything put on during the intro.
        for (auto& [type, id] : items.idItemSelected) id = 0;
        // The cases name categories by index but the map is keyed by type id, so the index goes
        // through the type table first. The item ids are made up: 9000 plus the index is never 0
        // and differs per category.
        for (int index : c.worn) items.idItemSelected[w.loader->taskData.types.at(static_cast<size_t>(index)).id] = 9000 + index;

        ScreenWorld::Tap(w.ui->btnSubmit);
        w.Run(1);
        EXPECT_EQ(w.ui->noticePopup->ActiveSelf(), c.panel == Notice);
        EXPECT_EQ(w.ui->notHaveMakeupPopup->ActiveSelf(), c.panel == NoMakeup);
        EXPECT_EQ(w.ui->confirmSubmitPanel->ActiveSelf(), c.panel == Confirm);
        // Submit gives way only to the confirmation. Behind either notice it stays, so the player
        // can fix the outfit and tap it again.
        EXPECT_EQ(w.ui->btnSubmit->ActiveSelf(), c.panel != Confirm);
        if (c.panel == Confirm) {
            // In the tutorial the confirmation has no close button. The cancel step below is still
            // run in that case, as Tap clicks the button directly instead of touching a point on
            // the screen.
            EXPECT_EQ(w.ui->objBtnCloseConfirmSubmit->ActiveSelf(), c.tutorialDone);
            // Not yet: the panel closes and the submit button grows back.
            ScreenWorld::Tap(w.ui->confirmSubmitPanel->FindDeep("btnCancelSubmit"));
            w.Run(1);
            EXPECT_FALSE(w.ui->confirmSubmitPanel->ActiveSelf());
            EXPECT_TRUE(w.ui->btnSubmit->ActiveSelf());
            EXPECT_FLOAT_EQ(w.ui->btnSubmit->localScale.x, 1);
        }
    }
}

// Goes disabled, enabled, disabled, so the tooltip has to come back after it was hidden and not
// just be right at the start.
TEST(UIControllerTest, ADisabledSubmitButtonSaysWhy) {
    ScreenWorld w;
    w.TutorialDone(true);
    w.Open(2381);
    w.Run(kIntro);
    Node* toolTip = w.ui->btnSubmit->FindDeep("toolTip");
    ASSERT_NE(toolTip, nullptr);
    for (bool enabled : {false, true, false}) {
        SCOPED_TRACE(enabled);
        w.ui->SetSubmitEnabled(enabled);
        EXPECT_EQ(toolTip->ActiveSelf(), !enabled);
        EXPECT_EQ(toolTip->FindDeep("txtToolTip")->Get<UIText>()->text, UIController::kNeedToBuyText);
        // Taken anew in each round, because the enabled round adds one sound. Comparing with a
        // fixed total would tie the rounds together.
        const size_t opened = w.Played("open_popup");
        ScreenWorld::Tap(w.ui->btnSubmit);  // a tap only counts while enabled
        w.Run(1);
        EXPECT_EQ(w.Played("open_popup"), opened + (enabled ? 1 : 0));
        // Nothing is worn here, so the enabled tap opens the missing-item notice. It has to be
        // closed again so the last round starts without a popup.
        if (enabled) ScreenWorld::Tap(w.ui->noticePopup->FindDeep("btnOk"));
        w.Run(1);
    }
}

TEST(UIControllerTest, AScreenWithoutAPanelItDrivesIsRefusedByName) {
    // The screen opened here stays whole. It lends the runtime and sprites to the cut copies built
    // below, which get assets and prefabs of their own.
    ScreenWorld w;
    w.TutorialDone(true);
    w.Open(2381);
    // Each of these taken out in turn: a panel, a part of the buy popup, a category row.
    for (const char* name : {"popupComfirm", "txtPriceHard", "makeupTypeRow"}) {
        SCOPED_TRACE(name);
        // A new folder for each name, so one round's copy lacks a single node and the error can be
        // put down to that name.
        testing::TempDir pack;
        std::ofstream(pack.Path() / "settings.json") << "{}";
        testing::CopyPrefabTree(std::filesystem::path(VESTARA_CONTENT) / "ui", pack.Path() / "ui", name);
        Assets cutAssets(pack.Path());
        // Keeps pointers to the cut assets and to the world's sprites, so both have to outlive it;
        // the order of declarations sees to that.
        Prefabs cutPrefabs(w.runtime, &cutAssets, &w.sprites);
        Node* screen = cutPrefabs.Instantiate(GamePlayScene::kPrefab, w.runtime.CreateNode("holder"));
        ASSERT_NE(screen, nullptr);
        testing::LogCatcher log;
        auto* ui = screen->CreateChild("UIController")->Add<UIController>();
        // Binding has to fail as a whole and name the node in the log. With only a false result, a
        // screen broken by a renamed node would be hard to trace.
        EXPECT_FALSE(ui->Bind(*screen));
        EXPECT_TRUE(log.Has(LogLevel::Error, std::string("'") + name + "' is missing")) << name;
    }
}

// Other screens' tests make a controller with only the parts they look at.
TEST(UIControllerTest, AControllerWithoutItsScreenTakesEveryCall) {
    // A bare runtime: no preferences, assets or sprites are attached, and the controller is never
    // bound to a screen, so its node pointers have nothing behind them. The test passes mainly by
    // getting to the end.
    Runtime runtime(RuntimeConfig{});
    auto* ui = runtime.CreateNode("UIController")->Add<UIController>();
    runtime.Tick(ScreenWorld::kFrame);
    ui->AutoOnClickType();
    ui->ShowTapList();
    EXPECT_FALSE(ui->isMotion);  // nothing slides, so nothing blocks the next slide
    // With no backdrop to move, each call switches the state at once. On the real screen the
    // second call would be dropped, coming while the move still runs.
    ui->PreviewModel();
    EXPECT_EQ(ui->previewState, 2);
    ui->PreviewModel();
    EXPECT_EQ(ui->previewState, 1);
    // The offer is shown once in cash and once in gems, since each currency fills in its own part
    // of the popup.
    ui->ShowComfirmBuyPopup(0, Offer(10, "1"));
    ui->CloseComfirmAdsBuyPopup();
    ui->ShowComfirmBuyPopup(0, Offer(10, "2"));
    ui->ShowMakeUpTab();
    ui->HideMakeUpTab();
    ui->HideListItem(true);
    ui->ShowBottomButton();
    ui->PrepareForSubmit();
    ui->NotFullDressedNotice();
    ui->CancelSubmit();
    ui->SetSubmitEnabled(false);
    ui->SetTypeButtonsInteractable(false);
    ui->ResetAllTypeButton();
    ui->CloseLoadingAds();
    ui->ApplySafeArea();
    ui->ShowShopPanel(PlacementOpenShop::AddGemGameplay);
    ui->ShowFreeCash(PopupFreeCashPlacement::BuyItem);
    runtime.GetInput().QueueBack();
    // Sixty frames are one second, enough to deliver the queued back key and run work the calls
    // above put off to a later frame.
    for (int i = 0; i < 60; ++i) runtime.Tick(ScreenWorld::kFrame);
    EXPECT_FALSE(ui->isMotion);
}

TEST(UIControllerTest, BackKeyDuringTheTutorialDoesNothing) {
    struct Case {
        bool tutorialDone;
        bool asksToLeave;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.tutorialDone);
        ScreenWorld w;
        w.TutorialDone(c.tutorialDone);
        w.Open(2381);
        w.Run(kIntro + 3);
        w.CloseTaskPopup();  // open, it would take the key itself
        // Fixes the starting point: if the match were still in another state, a back key without
        // effect would prove nothing about the tutorial.
        ASSERT_EQ(w.ui->state_gameplay, STATE_GAMEPLAY::DressUp);
        w.runtime.GetInput().QueueBack();
        w.Run(1);
        // Outside the tutorial the key only asks. The state and the scene checked below stay the
        // same until the player answers.
        EXPECT_EQ(w.ui->quitConfirmPanel->ActiveSelf(), c.asksToLeave);
        EXPECT_EQ(w.ui->state_gameplay, STATE_GAMEPLAY::DressUp);
        EXPECT_EQ(w.runtime.GetScenes().ActiveName(), "GamePlay");
    }
}

// The back key with a popup of the match screen open: during the tutorial nothing happens; once
// it is done the popup closes, and the match is not asked to be left.
TEST(UIControllerTest, BackKeyClosesAnOpenPopupOnlyOnceTheTutorialIsDone) {
    // The popup is opened through a function because each row runs on a new screen. A node pointer
    // stored in the table would belong to no screen yet.
    struct Row {
        const char* what;
        std::function<Node*(UIController&)> open;  // opens the popup and gives its node
    };
    const Row rows[] = {
        {"the task popup",
         [](UIController& ui) {
             ui.popupTaskController->Open();
             return ui.popupTask;
         }},
        {"the quit confirmation",
         [](UIController& ui) {
             GameController::instance->PrepareBackHome();
             return ui.quitConfirmPanel;
         }},
        {"the missing-item notice",
         [](UIController& ui) {
             ui.NotFullDressedNotice();
             return ui.noticePopup;
         }},
        {"the missing make-up notice",
         [](UIController& ui) {
             ui.ShowPanel(*ui.notHaveMakeupPopup);
             return ui.notHaveMakeupPopup;
         }},
        {"the no-connection notice",
         [](UIController& ui) {
             ui.ShowPanel(*ui.popupNoConnection);
             return ui.popupNoConnection;
         }},
        {"the submit confirmation",
         [](UIController& ui) {
             ui.ShowPanel(*ui.confirmSubmitPanel);
             return ui.confirmSubmitPanel;
         }},
        {"the free-cash offer",
         [](UIController& ui) {
             ui.ShowFreeCash(PopupFreeCashPlacement::BuyItem);
             return &ui.popupFreeCashController->GetNode();
         }},
        {"the shop",
         [](UIController& ui) {
             ui.ShowShopPanel(PlacementOpenShop::AddCashGameplay);
             return &ui.shopController->GetNode();
         }},
    };
    // Eight popups, each with the tutorial running and done, make 16 separate screens, so no popup
    // left open by one row can take another row's key.
    for (const bool tutorialDone : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.what) + (tutorialDone ? ", tutorial done" : ", during the tutorial"));
            ScreenWorld w;
            w.TutorialDone(tutorialDone);
            w.Open(2381);
            w.Run(kIntro);
            // The key goes to the topmost popup, so the intro's task popup must be out of the way
            // before the row opens its own. The first row opens that same popup again.
            w.CloseTaskPopup();
            Node* popup = row.open(*w.ui);
            w.Run(1);
            // Without this a popup that never opened would pass the closed check once the tutorial
            // is done.
            ASSERT_TRUE(popup->ActiveSelf());
            w.runtime.GetInput().QueueBack();
            w.Run(1);
            EXPECT_EQ(popup->ActiveSelf(), !tutorialDone);
            // The quit confirmation is skipped in its own row: it is the popup under test, and the
            // line above has already checked it.
            if (popup != w.ui->quitConfirmPanel) EXPECT_FALSE(w.ui->quitConfirmPanel->ActiveSelf());
            EXPECT_EQ(w.runtime.GetScenes().ActiveName(), "GamePlay");
            EXPECT_EQ(w.ui->state_gameplay, STATE_GAMEPLAY::DressUp);
        }
    }
}

// Two popups open: the back key closes the one drawn on top (the task popup lies above the quit
// confirmation in the screen), then the other; neither leads out of the match.
TEST(UIControllerTest, BackKeyClosesTheTopmostPopupFirst) {
    ScreenWorld w;
    w.TutorialDone(true);
    w.Open(2381);
    w.Run(kIntro);
    ASSERT_TRUE(w.ui->popupTask->ActiveSelf()) << "the intro opens the task popup";
    // Opened after the task popup but drawn below it. This order tells the two possible rules
    // apart: closing the latest popup would take the quit confirmation first, closing the topmost
    // takes the task popup.
    GameController::instance->PrepareBackHome();
    w.Run(1);
    ASSERT_TRUE(w.ui->quitConfirmPanel->ActiveSelf());
    w.runtime.GetInput().QueueBack();
    w.Run(1);
    EXPECT_FALSE(w.ui->popupTask->ActiveSelf());
    EXPECT_TRUE(w.ui->quitConfirmPanel->ActiveSelf());
    w.runtime.GetInput().QueueBack();
    w.Run(1);
    EXPECT_FALSE(w.ui->quitConfirmPanel->ActiveSelf());
    EXPECT_EQ(w.runtime.GetScenes().ActiveName(), "GamePlay");
}

TEST(UIControllerTest, AMatchWithoutACatalogueShowsANoticeThatLeadsHome) {
    for (const bool catalogue : {true, false}) {
        SCOPED_TRACE(catalogue);
        ScreenWorld w;
        w.TutorialDone(true);
        w.Open(2381, [&] {
            // Emptied after the content loaded and before the scene is built, so the match itself
            // starts normally and meets a catalogue without types.
            if (!catalogue) w.loader->itemData.types.clear();
        });
        w.Run(kIntro);
        Node* notice = w.runtime.GetScenes().ActiveRoot()->FindDeep("popupDataNull");
        ASSERT_NE(notice, nullptr);
        ASSERT_EQ(ItemController::instance->popupDataNull, notice);
        EXPECT_EQ(notice->ActiveSelf(), !catalogue);
        // The round with a catalogue only shows that the notice stays hidden in a normal match.
        if (catalogue) continue;
        ScreenWorld::Tap(notice->FindDeep("btnHome"));
        w.Run(0.5);
        EXPECT_EQ(w.runtime.GetScenes().ActiveName(), "MainMenu");
        const auto ends = w.Events("end_match");
        // Going home from the notice must report the match as quit exactly once; a second event
        // would count the same match twice.
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ScreenWorld::Param(ends[0], "result"), "quit");
    }
}

// After submit: the cards pop at one second, the waiting panel counts down 2 or 3 seconds (drawn
// in [2, 4)), then the competitor comes on stage and the reveal starts a second later.
TEST(UIControllerTest, TheCountdownEndsAfterItsDrawnSecondsAndTheRevealStartsASecondLater) {
    for (int seconds : {2, 3}) {
        SCOPED_TRACE(seconds);
        ScreenWorld w;
        w.TutorialDone(true);
        w.Open(31);
        w.Run(kIntro);
        GameController& game = *GameController::instance;
        UIController& ui = *w.ui;
        GradingScoreAnim& grading = *GradingScoreAnim::instance;
        // Fixes the next draw of the judging stream, so it has to be queued before the submit that
        // leads to the draw. The values 2 and 3 are the two whole numbers the countdown can draw.
        w.runtime.Random().judging.QueueInt(seconds);
        game.Submit();
        // Runs to `at` seconds after submit.
        const double submitted = w.runtime.GetClock().GameTime();
        // Stops on the first frame at or past the time asked for, so it overshoots by less than
        // one frame, about 0.017 s. The margins of 0.05 s around each moment are wide enough for
        // that.
        auto runTo = [&](double at) {
            while (w.runtime.GetClock().GameTime() < submitted + at) w.runtime.Tick(ScreenWorld::kFrame);
        };
        // Checked before a frame has run: the submit itself has to hide the competitor, or it
        // would show for a moment.
        EXPECT_EQ(game.transformCompetitor->groupAlpha, 0) << "off stage until its entrance";
        runTo(UIController::kCardsDelay - 0.05);
        EXPECT_FALSE(ui.playerInfo->ActiveSelf());
        EXPECT_FALSE(ui.waittingPanel->ActiveSelf());
        runTo(UIController::kCardsDelay + 0.05);
        EXPECT_TRUE(ui.waittingPanel->ActiveSelf());
        EXPECT_TRUE(ui.isWaiting);
        EXPECT_EQ(ui.timerText->text, UIController::TimerText(seconds));
        // The line above compares with the controller's own formatter and would pass with a wrong
        // one; the literal pins down the format.
        EXPECT_EQ(ui.timerText->text, seconds == 2 ? "0:02" : "0:03");
        EXPECT_LT(ui.competitorInfo->localScale.x, 1) << "popping";
        EXPECT_EQ(grading.playerNumberItem, 1) << "the points are listed as the countdown starts";
        runTo(UIController::kCardsDelay + UIController::kCardPopSeconds + 0.05);
        for (Node* card : {ui.playerInfo, ui.competitorInfo}) EXPECT_FLOAT_EQ(card->localScale.x, 1);
        // The countdown ends `seconds` after the panel showed.
        const double end = UIController::kCardsDelay + seconds;
        runTo(end - 0.5);
        // The timer rounds up: with half a second left it still reads 0:01, and it reaches 0:00
        // only when the wait is over.
        EXPECT_EQ(ui.timerText->text, "0:01");
        runTo(end - 0.05);
        EXPECT_TRUE(ui.isWaiting);
        runTo(end + 0.05);
        EXPECT_FALSE(ui.isWaiting);
        EXPECT_EQ(ui.timerText->text, "0:00");
        runTo(end + 0.5);
        EXPECT_FALSE(ui.waittingPanel->ActiveSelf()) << "closed for the entrance";
        EXPECT_FALSE(ui.playerInfo->ActiveSelf());
        EXPECT_FLOAT_EQ(game.transformCompetitor->groupAlpha, 1);
        runTo(end + 0.95);
        // This check and the next put the start of the reveal between 0.95 and 1.05 seconds after
        // the countdown.
        EXPECT_FALSE(grading.IsGrading());
        runTo(end + 1.05);
        EXPECT_TRUE(grading.IsGrading()) << "a second after the countdown";
    }
}

// Task 31 offers accessories: the competitor wears them from the submit on; its entrance clears
// them, back layers too, and fades them in once the model itself has faded in.
TEST(UIControllerTest, TheCompetitorsEntranceFadesInItsAccessories) {
    ScreenWorld w;
    w.TutorialDone(true);
    w.Open(31);
    w.Run(kIntro);
    CompetitorModel* competitor = CompetitorModel::instance;
    ASSERT_NE(competitor, nullptr);
    const std::vector<SubTypeItem*> subs = competitor->SubSlots();
    // With no sub-slots the lists compared below would all be empty and equal, and the test would
    // pass without looking at anything.
    ASSERT_FALSE(subs.empty());
    // Dresses the competitor directly, so the entrance can be tested without going through a
    // submit and its countdown.
    competitor->RandomItem();
    // What each sub-slot and its back layer draw at, from 0 (clear) to 1.
    auto alphas = [&] {
        std::vector<float> out;
        for (SubTypeItem* sub : subs) {
            // The slot's alpha is its node's effective alpha times the sprite's own colour alpha,
            // so a fade made in either place is seen. The back layer is read separately, as it
            // could stay visible behind a cleared slot.
            out.push_back(sub->GetNode().EffectiveAlpha() * sub->spriteRenderer->color.a);
            out.push_back(ModelRig::BackLayer(sub->spriteRenderer)->GetNode().EffectiveAlpha());
        }
        return out;
    };
    // Two values for each slot, one for the front and one for the back: three slots would give
    // six. The comparison is exact, so a fade has to end on 1 and not just near it.
    const std::vector<float> clear(subs.size() * 2, 0.f), opaque(subs.size() * 2, 1.f);
    ASSERT_EQ(alphas(), opaque) << "dressed, the competitor wears its accessories";
    ASSERT_TRUE(GameController::instance->animatorCompetitor->Play(CompetitorModel::kAppearClip));
    // No frame has run since Play, so the clip has to clear the accessories as it starts; doing it
    // on the next frame would let them flash.
    EXPECT_EQ(alphas(), clear) << "the entrance starts with the accessories clear";
    w.Run(0.3);
    EXPECT_EQ(alphas(), clear) << "the accessories wait for the end of the entrance";
    // Brings the total to 1.8 seconds, past both the model's own fade and the accessories' fade
    // that follows it.
    w.Run(1.5);
    EXPECT_EQ(alphas(), opaque);
}

}  // namespace
}  // namespace vestara

// The free-cash popup on the real match screen with a scriptable ad network: its source decides
// the ad's placement and the payment's source; it offers the first configured free offer, or says
// there is none; the reward is credited at once and the popup closes half a second later; the
// watch button waits for an ad to load and comes back after an ad without reward.
#include "game/daily/PopupFreeCash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/UIText.h"
#include "game/common/ParabolaController.h"
#include "game/match/AdScreenTestSupport.h"
#include "support/LogCatcher.h"

namespace vestara {
namespace {

using testing::AdScreenWorld;
using testing::ScreenWorld;

// Starting balances. Later checks add the payment to these, so a paid cash offer of 500 must read
// exactly 520.
constexpr int32_t kCash = 20, kGems = 1;

// The default list holds a cash offer and a gem offer with different amounts, so a test can tell
// which entry was used and that the other one paid nothing.
struct FreeCash : AdScreenWorld {
    explicit FreeCash(std::vector<ShopData> freeData = {{"CASH", 500}, {"GEM", 5}}) {
        FreeOffers(std::move(freeData), kCash, kGems);
        popup = w.ui->popupFreeCashController;
    }
    // Goes through the screen, as a real request for cash does, then runs long enough for the
    // opening to finish before anything is checked.
    void Open(PopupFreeCashPlacement source) {
        w.ui->ShowFreeCash(source);
        w.Run(1);
    }
    // A null node or button counts as hidden, so checks can pass popup fields straight in without
    // testing them first.
    bool Shown(Node* node) const { return node && node->ActiveSelf(); }
    bool Shown(Button* button) const { return button && button->GetNode().ActiveSelf(); }
    PopupFreeCash* popup = nullptr;
};

TEST(PopupFreeCashTest, EachSourceHasItsAdAndSourcePlacements) {
    struct Row {
        PopupFreeCashPlacement source;
        RewardedPlacementName ad;
        const char* normal;
        const char* event;
    };
    // Only BuyItem pays under a different name in an event match. For the two event sources the
    // flag changes nothing, so both columns hold the same string.
    const Row rows[] = {
        {PopupFreeCashPlacement::BuyItem, RewardedPlacementName::NotEnoughCashBuyItem, "not_enough_cash_buy_item_normal",
         "not_enough_cash_buy_item_event"},
        {PopupFreeCashPlacement::JoinEvent, RewardedPlacementName::NotEnoughCashJoinEvent, "not_enough_cash_join_event",
         "not_enough_cash_join_event"},
        {PopupFreeCashPlacement::PlayEvent, RewardedPlacementName::NotEnoughCashPlayEvent, "not_enough_cash_play_event",
         "not_enough_cash_play_event"},
    };
    for (const Row& row : rows) {
        // A scoped enum cannot be streamed into the trace, so a failing row is named by its
        // number.
        SCOPED_TRACE(static_cast<int>(row.source));
        EXPECT_EQ(PopupFreeCash::AdPlacement(row.source), row.ad);
        EXPECT_EQ(PopupFreeCash::SourcePlacement(row.source, false), row.normal);
        EXPECT_EQ(PopupFreeCash::SourcePlacement(row.source, true), row.event);
    }
}

TEST(PopupFreeCashTest, OpenedForAnEventsJoinItPaysTheFirstOfferAndClosesHalfASecondLater) {
    FreeCash o;
    o.Open(PopupFreeCashPlacement::JoinEvent);
    PopupFreeCash& popup = *o.popup;
    ASSERT_TRUE(popup.IsOpen());
    EXPECT_TRUE(o.Shown(popup.imgCash));
    EXPECT_FALSE(o.Shown(popup.imgGem));
    EXPECT_EQ(popup.txtValue->text, "+500");
    EXPECT_TRUE(o.Shown(popup.btnWatch));
    EXPECT_FALSE(o.Shown(popup.btnWatchDisable));
    // Comparing the whole list also proves that opening logged the prompt only once.
    EXPECT_EQ(o.Prompts(), std::vector<std::string>{"not_enough_cash_join_event"});

    ScreenWorld::Tap(&popup.btnWatch->GetNode());
    EXPECT_FALSE(o.Shown(popup.btnWatch)) << "hidden while the ad is on";
    // The ad network gets one name for the popup, while the prompt and the payment carry the name
    // of the source that opened it.
    ASSERT_EQ(o.network.unit.shows, std::vector<std::string>{"Popup_Free_Cash"});
    EXPECT_EQ(o.Cash(), kCash);
    // The ad's callbacks are fired one by one here, so the state between the reward and the ad's
    // closing can be checked.
    o.network.unit.Displayed();
    o.network.unit.Rewarded();
    EXPECT_EQ(o.Cash(), kCash + 500) << "credited at the reward";
    EXPECT_EQ(o.Gems(), kGems) << "only the first offer";
    // With the payment made, the popup closes by itself, so the player gets no close button
    // meanwhile.
    EXPECT_FALSE(o.Shown(popup.btnClose));
    EXPECT_EQ(o.w.Played("claim_gem"), 1u);
    const auto flights = ParabolaController::InFlight();
    ASSERT_EQ(flights.size(), 1u);
    // The flying coin only shows the payment: the balance already reads 520 while its 500 is still
    // in the air.
    EXPECT_EQ(flights[0].value, 500);
    EXPECT_EQ(flights[0].placement, "not_enough_cash_join_event");
    auto sources = o.w.Events("source");
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(ScreenWorld::Param(sources[0], "placement"), "not_enough_cash_join_event");
    EXPECT_EQ(ScreenWorld::Param(sources[0], "amount"), "500");
    o.network.unit.Closed();
    // No time has run since the reward, so 0.4 seconds is still inside the half second. The next
    // 0.5 brings the total to 0.9, which leaves about 0.4 for the closing.
    o.w.Run(0.4);
    EXPECT_TRUE(popup.IsOpen());
    o.w.Run(0.5);
    EXPECT_FALSE(popup.GetNode().ActiveSelf()) << "closed after half a second (and its closing)";

    // Opened again, it offers again.
    o.network.unit.Loaded();
    o.Open(PopupFreeCashPlacement::BuyItem);
    EXPECT_TRUE(o.Shown(popup.btnClose));
    EXPECT_TRUE(o.Shown(popup.btnWatch));
    // The earlier prompt is still in the list, so only the last entry belongs to this opening.
    EXPECT_EQ(o.Prompts().back(), "not_enough_cash_buy_item_normal");
}

TEST(PopupFreeCashTest, ABuyInAnEventMatchPaysWithTheEventPlacement) {
    FreeCash o;
    // Set before the opening, so the popup sees an event match from its start through to the
    // payment.
    o.w.loader->gameMode = GameMode::Event;
    o.Open(PopupFreeCashPlacement::BuyItem);
    o.popup->OnWatch();
    o.WatchToTheEnd();
    auto sources = o.w.Events("source");
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(ScreenWorld::Param(sources[0], "placement"), "not_enough_cash_buy_item_event");
}

// The first entry decides: a cash or gem offer is shown with its amount; an empty list, another
// name or an amount of 0 or less is no offer: the popup says so, no ad can be watched, nothing is
// paid.
TEST(PopupFreeCashTest, TheFirstOfferIsShownOrThePopupSaysThereIsNone) {
    struct Row {
        const char* name;
        std::vector<ShopData> freeData;
        bool absent;        // no package detail at all (a malformed remote value)
        int picture;        // 0 cash, 1 gem, 2 none
        int32_t cash, gems; // what watching pays
    };
    // The row with TICKET first shows that a valid second entry is no fallback: its 500 cash is
    // neither shown nor paid.
    const Row rows[] = {
        {"cash first", {{"CASH", 500}, {"GEM", 5}}, false, 0, 500, 0},
        {"gems first", {{"GEM", 5}, {"CASH", 500}}, false, 1, 0, 5},
        {"an empty list", {}, false, 2, 0, 0},
        {"no package detail", {}, true, 2, 0, 0},
        {"another name first", {{"TICKET", 5}, {"CASH", 500}}, false, 2, 0, 0},
        {"an amount of 0", {{"CASH", 0}}, false, 2, 0, 0},
        {"a negative amount", {{"GEM", -3}}, false, 2, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        testing::LogCatcher quiet;
        // Each row gets a new world, so balances, prompts and shown ads start afresh and no row
        // depends on the one before.
        FreeCash o(row.freeData);
        // Must follow the constructor, which sets up the offers, and come before the opening that
        // reads them.
        if (row.absent) o.w.remote->packageDetail.reset();
        o.Open(PopupFreeCashPlacement::BuyItem);
        PopupFreeCash& popup = *o.popup;
        EXPECT_EQ(o.Shown(popup.imgCash), row.picture == 0);
        EXPECT_EQ(o.Shown(popup.imgGem), row.picture == 1);
        EXPECT_EQ(o.Shown(popup.imgNone), row.picture == 2);
        const bool offered = row.picture != 2;
        EXPECT_EQ(o.Shown(&popup.txtValue->GetNode()), offered);
        EXPECT_EQ(o.Shown(&popup.txtNoOffer->GetNode()), !offered);
        if (!offered) EXPECT_EQ(popup.txtNoOffer->text, PopupFreeCash::kNoOfferText);
        EXPECT_EQ(o.Shown(popup.btnWatch), offered);
        EXPECT_EQ(o.Shown(popup.btnWatchDisable), !offered);
        EXPECT_EQ(o.Prompts().size(), offered ? 1u : 0u);
        // Called directly because the button is hidden when there is no offer: the method itself
        // must refuse to show an ad.
        popup.OnWatch();
        EXPECT_EQ(o.network.unit.shows.size(), offered ? 1u : 0u);
        if (offered) o.WatchToTheEnd();
        // Rows without an offer have 0 in both amounts, so these two checks also prove that
        // nothing was paid.
        EXPECT_EQ(o.Cash(), kCash + row.cash);
        EXPECT_EQ(o.Gems(), kGems + row.gems);
        EXPECT_EQ(o.w.Events("source").size(), offered ? 1u : 0u);
    }
}

TEST(PopupFreeCashTest, WithoutAnAdTheDisabledTwinShowsUntilOneLoads) {
    FreeCash o;
    o.network.unit.ready = false;
    o.Open(PopupFreeCashPlacement::BuyItem);
    PopupFreeCash& popup = *o.popup;
    EXPECT_FALSE(o.Shown(popup.btnWatch));
    EXPECT_TRUE(o.Shown(popup.btnWatchDisable));
    // A prompt counts only when an ad can be watched, so it is logged at the later load and not at
    // the opening.
    EXPECT_TRUE(o.Prompts().empty());
    popup.OnWatch();
    EXPECT_TRUE(o.network.unit.shows.empty());
    o.network.unit.Loaded();
    // No time runs after the load, so the buttons must swap in the ad's own callback and not at a
    // later frame.
    EXPECT_TRUE(o.Shown(popup.btnWatch));
    EXPECT_FALSE(o.Shown(popup.btnWatchDisable));
    EXPECT_EQ(o.Prompts(), std::vector<std::string>{"not_enough_cash_buy_item_normal"});

    // Closed, it no longer listens.
    ScreenWorld::Tap(&popup.btnClose->GetNode());
    o.w.Run(1);
    EXPECT_FALSE(popup.GetNode().ActiveSelf());
    o.network.unit.Loaded();
    // The load just before would have added a second prompt had the closed popup still been
    // listening.
    EXPECT_EQ(o.Prompts().size(), 1u);
}

TEST(PopupFreeCashTest, AnAdWithoutRewardPaysNothingAndGivesTheWatchButtonBack) {
    testing::LogCatcher quiet;
    FreeCash o;
    o.Open(PopupFreeCashPlacement::PlayEvent);
    PopupFreeCash& popup = *o.popup;
    popup.OnWatch();
    popup.OnWatch();
    EXPECT_EQ(o.network.unit.shows.size(), 1u) << "a second tap during the ad is ignored";
    o.CloseBeforeTheReward();
    EXPECT_EQ(o.Cash(), kCash);
    EXPECT_TRUE(popup.IsOpen());
    EXPECT_TRUE(o.Shown(popup.btnClose));
    // The ad just shown is used up, so the disabled twin stands in until another one loads.
    EXPECT_TRUE(o.Shown(popup.btnWatchDisable)) << "back, waiting for the next ad";
    o.network.unit.Loaded();
    ASSERT_TRUE(o.Shown(popup.btnWatch));
    popup.OnWatch();
    o.WatchToTheEnd();
    // The total is 520 and not 1020: the first ad, closed without its reward, added nothing later
    // either.
    EXPECT_EQ(o.Cash(), kCash + 500);

    // The back key closes the popup, once the payment's close button is back.
    o.w.Run(1);
    o.Open(PopupFreeCashPlacement::PlayEvent);
    // The key is only queued here; the frames run next deliver it to the popup.
    o.w.runtime.GetInput().QueueBack();
    o.w.Run(1);
    EXPECT_FALSE(popup.GetNode().ActiveSelf());
}

}  // namespace
}  // namespace vestara

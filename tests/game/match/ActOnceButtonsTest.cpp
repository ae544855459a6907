// The buttons of the dress-up screen and its result that pay, claim, submit, start an ad or leave
// act once: tapped twice in one frame (two presses queued through the input system), or in two
// frames in a row as the driver does, each leaves the game exactly as one tap does: one payment,
// one grading, one event. One row per button; a row brings its button on screen, may finish what
// the tap started (an ad's reward) and tallies what the tap changed.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "engine/Button.h"
#include "engine/Node.h"
#include "game/ads/IronsourceController.h"
#include "game/attribution/AdjustManager.h"
#include "game/daily/PopupFreeCash.h"
#include "game/match/AdScreenTestSupport.h"
#include "game/judging/PopupResult.h"
#include "game/match/GameController.h"
#include "game/match/ItemMakeUpScrollView.h"
#include "game/match/ScoreController.h"
#include "game/match/ScreenTestSupport.h"
#include "game/match/TypeIndex.h"
#include "game/shop/ShopController.h"
#include "services/FakeAdNetwork.h"
#include "services/FakeAttribution.h"
#include "support/LogCatcher.h"

namespace vestara {
namespace {

using testing::ScreenWorld;

constexpr int32_t kOfferId = 4242;

Item Offer(int32_t price, const char* unit) {
    Item item;
    item.id = kOfferId;
    item.price = price;
    item.price_unit = unit;
    return item;
}

// What a tap changed, by name.
using Tally = std::map<std::string, int64_t>;

// The dress-up screen with attribution and a scriptable ad network beside it.
struct World : testing::AdScreenWorld {
    Prefs& P() { return *w.prefs; }
    int64_t Owned() { return static_cast<int64_t>(PlayerPrefsX::GetIntArray(P(), GameController::kItemBoughtKey).size()); }
    int64_t Hired() { return static_cast<int64_t>(PlayerPrefsX::GetIntArray(P(), GameController::kHireIdKey).size()); }
    int64_t Count(const std::string& event) { return static_cast<int64_t>(w.Events(event).size()); }
    int64_t Attributed() { return static_cast<int64_t>(attribution.events.size()); }
    // What a buy changes: the balance, the owned items, the buy counter, the spend and attribution
    // records; more events by name.
    Tally Paid(bool cash, std::initializer_list<const char*> events = {}) {
        Tally tally{
            {cash ? "cash" : "gems", P().GetInt(cash ? PrefKeys::kCurCash : PrefKeys::kCurGem)},
            {"owned", Owned()},
            {"buy counter", P().GetInt(cash ? PrefKeys::kBuyXxxItemSoftCurrency : PrefKeys::kBuyXxxItemHardCurrency)},
            {"sink", Count("sink")},
            {"attribution", Attributed()}};
        for (const char* event : events) tally[event] = Count(event);
        return tally;
    }

    // What a free-offer ad changes: the ads shown, both balances, the source records.
    Tally FreeOffers() {
        return Tally{{"ads shown", static_cast<int64_t>(network.unit.shows.size())},
                     {"cash", P().GetInt(PrefKeys::kCurCash)},
                     {"gems", P().GetInt(PrefKeys::kCurGem)},
                     {"source", Count("source")}};
    }
    // What a popup's close changes: its close sound, and whether it is shown.
    Tally Closed(Node& popup) {
        return Tally{{"close sounds", static_cast<int64_t>(w.Played("close_popup"))}, {"shown", popup.ActiveSelf() ? 1 : 0}};
    }
    ShopController& Shop() {
        w.ui->AddGemOnClick();
        w.Run(1);
        return *w.ui->shopController;
    }
    PopupFreeCash& FreeCash() {
        w.ui->ShowFreeCash(PopupFreeCashPlacement::BuyItem);
        w.Run(1);
        return *w.ui->popupFreeCashController;
    }

    // The first item of the current clothes list priced in unit, as its list position.
    int PricedInList(const char* unit) {
        const std::vector<Item>& list = ItemController::instance->CurrentList();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].price > 0 && list[i].price_unit == unit) return static_cast<int>(i);
        ADD_FAILURE() << "the current list has no item priced in " << unit;
        return -1;
    }

    // The clothes popup open on an offer of 300 in that currency, with 1000 held.
    Node* ClothesBuyOffer(bool cash) {
        cash ? w.profile->softCurrencyChanged(1000) : w.profile->hardCurrencyChanged(1000);
        w.ui->ShowComfirmBuyPopup(2, Offer(300, cash ? "1" : "2"));
        w.Run(1);
        return cash ? w.ui->buttonBuy : w.ui->buttonBuyHard;
    }

    // The clothes popup open on the first cash item of the current list, with its hire offered.
    Node* ClothesHireOffer() {
        int index = PricedInList("1");
        if (index < 0) return nullptr;
        w.ui->ShowComfirmBuyPopup(index, ItemController::instance->CurrentList().at(static_cast<size_t>(index)));
        w.Run(1);
        return w.ui->buttonHire;
    }

    // The face view with the lips list and the make-up popup open on a priced lip colour.
    ItemMakeUpScrollView& MakeUpOffer(const char* unit) {
        GameController::instance->ZoomToFace(false);
        w.Run(1);
        ScreenWorld::Tap(&w.Makeup(TypeIndex::Lips)->GetNode());
        w.Run(1);
        ItemMakeUpScrollView& list = *ItemMakeUpScrollView::instance;
        for (size_t i = 0; i < list.Data.size(); ++i) {
            const Item& item = list.Data[i].item;
            if (!list.Data[i].isLast && item.price > 0 && item.price_unit == unit) {
                list.TapItem(static_cast<int>(i));
                break;
            }
        }
        w.Run(1);
        EXPECT_TRUE(list.IsPopupOpen()) << "no lip colour priced in " << unit;
        return list;
    }
};

// The match judged a win worth 200 cash and its result counted up, as the judging show leaves it.
PopupResult& Judged(World& o, int32_t freeUses = 0) {
    o.w.remote->free_x_rewards = freeUses;
    o.w.remote->isShowGiftResult = 0;
    GameController& game = *GameController::instance;
    game.rewardValue = 200;
    game.rewardType = "SOFT";
    ScoreController::instance->playerScore = 300;
    ScoreController::instance->competitorScore = 200;
    game.Winner(true);
    PopupResult& result = *PopupResult::instance;
    result.Open();
    o.w.Run(2.5);
    return result;
}

// The result claimed and gone: the bottom buttons are up.
Node* BottomButton(World& o, const char* name) {
    PopupResult& result = Judged(o);
    result.btnClose->Click();
    o.w.Run(4);
    return o.w.ui->bottomButton->FindDeep(name);
}

Tally Multiplied(World& o) {
    const PopupResult& result = *PopupResult::instance;
    return Tally{{"reward", result.rewardCurrency},
                 {"free uses", o.P().GetInt(PopupResult::kFreeXRewardsKey)},
                 {"ads shown", static_cast<int64_t>(o.network.unit.shows.size())},
                 {"attribution", o.Attributed()}};
}

struct Row {
    const char* name;
    // Brings the button on screen, ready to be tapped, and returns it.
    std::function<Node*(World&)> arrange;
    // Finishes what the taps started (an ad's reward); may be empty.
    std::function<void(World&)> finish;
    std::function<Tally(World&)> tally;
};

const Row kRows[] = {
    {"submit: the confirm button",
     [](World& o) {
         ItemController& items = *ItemController::instance;
         items.idItemSelected[o.w.loader->taskData.types.at(TypeIndex::DressSet).id] = 1007;
         items.idItemSelected[o.w.loader->taskData.types.at(TypeIndex::Lips).id] = 12001;
         ScreenWorld::Tap(o.w.ui->btnSubmit);
         o.w.Run(1);
         return o.w.ui->confirmSubmitPanel->FindDeep("btnConfirmSubmit");
     },
     {},
     [](World& o) {
         const ScoreController& score = *ScoreController::instance;
         return Tally{{"player score", static_cast<int64_t>(score.playerScore)},
                      {"competitor score", static_cast<int64_t>(score.competitorScore)},
                      {"COLLECT_XXX_POINTS", o.P().GetInt(ScoreController::kCollectPointsKey)},
                      {"HIGHEST_SCORE", o.P().GetInt(ScoreController::kHighestScoreKey)},
                      {"submitted", o.w.ui->state_gameplay == STATE_GAMEPLAY::Submit ? 1 : 0}};
     }},
    {"clothes popup: buy with cash", [](World& o) { return o.ClothesBuyOffer(true); }, {},
     [](World& o) { return o.Paid(true, {"normal_buy_item_cash"}); }},
    {"clothes popup: buy with gems", [](World& o) { return o.ClothesBuyOffer(false); }, {},
     [](World& o) { return o.Paid(false); }},
    {"clothes popup: hire with an ad", [](World& o) { return o.ClothesHireOffer(); },
     [](World& o) {
         o.network.unit.Displayed();
         o.network.unit.Rewarded();
         o.network.unit.Closed();
         o.w.Run(2);
     },
     [](World& o) {
         return Tally{{"ads shown", static_cast<int64_t>(o.network.unit.shows.size())},
                      {"ads asked for", o.network.unit.loads},
                      {"hired", o.Hired()},
                      {"BUY_XXX_ITEM_AD", o.P().GetInt(PrefKeys::kBuyXxxItemAd)},
                      {"normal_buy_item_ad", o.Count("normal_buy_item_ad")},
                      {"attribution", o.Attributed()}};
     }},
    {"make-up popup: buy with cash",
     [](World& o) {
         o.w.profile->softCurrencyChanged(1000);
         return &o.MakeUpOffer("1").buttonBuy->GetNode();
     },
     {},
     [](World& o) { return o.Paid(true); }},
    {"make-up popup: buy with gems",
     [](World& o) {
         o.w.profile->hardCurrencyChanged(1000);
         return &o.MakeUpOffer("2").buttonBuyHard->GetNode();
     },
     {},
     [](World& o) { return o.Paid(false, {"normal_buy_item_gem"}); }},
    {"shop: the watch button", [](World& o) { return &o.Shop().btnWatch->GetNode(); },
     [](World& o) { o.WatchToTheEnd(); }, [](World& o) { return o.FreeOffers(); }},
    {"shop: the close button", [](World& o) { return &o.Shop().btnClose->GetNode(); }, {},
     [](World& o) { return o.Closed(o.w.ui->shopController->GetNode()); }},
    {"free-cash popup: the watch button", [](World& o) { return &o.FreeCash().btnWatch->GetNode(); },
     [](World& o) {
         o.WatchToTheEnd();
         o.w.Run(1);
     },
     [](World& o) { return o.FreeOffers(); }},
    {"free-cash popup: the close button", [](World& o) { return &o.FreeCash().btnClose->GetNode(); }, {},
     [](World& o) { return o.Closed(o.w.ui->popupFreeCashController->GetNode()); }},
    {"result: multiply for a free use", [](World& o) { return &Judged(o, 1).btnX3->GetNode(); }, {}, Multiplied},
    {"result: multiply with an ad", [](World& o) { return &Judged(o).btnX3->GetNode(); },
     [](World& o) {
         o.network.unit.Displayed();
         o.network.unit.Rewarded();
         o.network.unit.Closed();
         o.w.Run(2);
     },
     Multiplied},
    {"result: claim", [](World& o) { return &Judged(o).btnClose->GetNode(); }, [](World& o) { o.w.Run(3); },
     [](World& o) {
         return Tally{{"cash", o.P().GetInt(PrefKeys::kCurCash)},
                      {"EARN_XXX_SOFT_CURRENCY", o.P().GetInt(PrefKeys::kEarnXxxSoftCurrency)},
                      {"paid", o.P().Has(PopupResult::kResultPaidKey) ? 1 : 0},
                      {"source", o.Count("source")}};
     }},
    {"bottom buttons: home", [](World& o) { return BottomButton(o, "btnHome"); }, {},
     [](World& o) { return Tally{{"end_match", o.Count("end_match")}}; }},
    {"bottom buttons: next", [](World& o) { return BottomButton(o, "btnNext"); }, {},
     [](World& o) { return Tally{{"end_match", o.Count("end_match")}}; }},
};

using Taps = ScreenWorld::Taps;

// A fresh screen, the row's button tapped as given; the tally before and after.
std::pair<Tally, Tally> Play(const Row& row, Taps taps) {
    World o;
    Node* button = row.arrange(o);
    if (!button) {
        ADD_FAILURE() << "no button";
        return {};
    }
    const Tally before = row.tally(o);
    o.w.TapThrough(button, taps);
    o.w.Run(1);
    if (row.finish) row.finish(o);
    return {before, row.tally(o)};
}

TEST(ActOnceButtonsTest, ASecondTapChangesNothingMore) {
    testing::LogCatcher quiet;
    testing::ExpectActsOnce(kRows, Play);
}

// The hire button of either popup stays disabled while its ad runs; an ad closed before its
// reward gives the button back, and the next tap shows an ad again.
TEST(ActOnceButtonsTest, AHireAdEndingWithoutARewardGivesTheButtonBack) {
    testing::LogCatcher quiet;
    const std::pair<const char*, std::function<Button*(World&)>> popups[] = {
        {"clothes popup",
         [](World& o) {
             Node* hire = o.ClothesHireOffer();
             return hire ? hire->Get<Button>() : nullptr;
         }},
        {"make-up popup", [](World& o) { return o.MakeUpOffer("1").buttonHire; }},
    };
    for (const auto& [name, open] : popups) {
        SCOPED_TRACE(name);
        World o;
        Button* hire = open(o);
        ASSERT_NE(hire, nullptr);
        ASSERT_TRUE(hire->IsInteractable());
        hire->Click();
        ASSERT_EQ(o.network.unit.shows.size(), 1u);
        EXPECT_FALSE(hire->interactable) << "disabled while the ad runs";
        o.network.unit.Displayed();
        o.network.unit.Closed();  // before the reward
        o.w.Run(IronsourceController::kLateRewardGrace + 0.5);
        EXPECT_TRUE(hire->interactable) << "given back";
        EXPECT_EQ(o.Hired(), 0);

        o.network.unit.Loaded();
        open(o);
        hire->Click();
        EXPECT_EQ(o.network.unit.shows.size(), 2u) << "the button works again";
    }
}

}  // namespace
}  // namespace vestara

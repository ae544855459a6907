// The shop on the real match screen with a scriptable ad network: where it was opened from
// decides the ad's placement and the payment's source; the free section follows the configured
// free offers; one ad pays every shown offer at once; the watch button acts once, comes back after
// an ad without reward, and waits for an ad to load; the back key and the close button close it.
#include "game/shop/ShopController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/UIText.h"
#include "game/common/ParabolaController.h"
#include "game/match/AdScreenTestSupport.h"
#include "game/shop/NotEnoughCurrencyPopup.h"
#include "support/LogCatcher.h"

namespace vestara {
namespace {

using testing::AdScreenWorld;
using testing::ScreenWorld;

constexpr int32_t kCash = 1000, kGems = 10;

struct Shop : AdScreenWorld {
    explicit Shop(std::vector<ShopData> freeData = {{"CASH", 500}, {"GEM", 5}}) {
        FreeOffers(std::move(freeData), kCash, kGems);
        shop = w.ui->shopController;
    }
    void Open(PlacementOpenShop source) {
        w.ui->ShowShopPanel(source);
        w.Run(1);
    }
    ShopController* shop = nullptr;
};

TEST(ShopControllerTest, EachPlaceTheShopOpensFromHasItsAdAndSourcePlacements) {
    struct Row {
        PlacementOpenShop source;
        RewardedPlacementName ad;
        const char* normal;
        const char* event;
    };
    using P = PlacementOpenShop;
    using R = RewardedPlacementName;
    const Row rows[] = {
        {P::AddGemGameplay, R::FreeCashAddGemGameplay, "free_cash_add_gem_normal", "free_cash_add_gem_event"},
        {P::AddCashGameplay, R::FreeCashAddCashGameplay, "free_cash_add_cash_normal", "free_cash_add_cash_event"},
        {P::ShopHome, R::FreeCashShopHome, "free_cash_shop_home", "free_cash_shop_home"},
        {P::AddGemHome, R::FreeCashAddGemHome, "free_cash_add_gem_home", "free_cash_add_gem_home"},
        {P::AddCashHome, R::FreeCashAddCashHome, "free_cash_add_cash_home", "free_cash_add_cash_home"},
        {P::BuyItemGem, R::FreeCashNotEnoughGemBuyItem, "free_cash_not_enough_gem_buy_item_normal",
         "free_cash_not_enough_gem_buy_item_event"},
        {P::NotEnoughGemJoinEvent, R::FreeCashNotEnoughGemJoinEvent, "free_cash_not_enough_gem_join_event",
         "free_cash_not_enough_gem_join_event"},
        {static_cast<P>(7), R::FreeCashShopHome, "null", "null"},
        {static_cast<P>(-1), R::FreeCashShopHome, "null", "null"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.source));
        EXPECT_EQ(ShopController::AdPlacement(row.source), row.ad);
        EXPECT_EQ(ShopController::SourcePlacement(row.source, false), row.normal);
        EXPECT_EQ(ShopController::SourcePlacement(row.source, true), row.event);
    }
}

// "CASH" 500 and "GEM" 5: one ad, one payment of both, each with its coin; the match screen's add
// buttons open the shop with their own placements.
TEST(ShopControllerTest, OneAdPaysCashAndGemsTogetherWithACoinEach) {
    Shop o;
    ScreenWorld::Tap(o.w.ui->hardCurrencyBar->FindDeep("btnAddGem"));
    o.w.Run(1);
    ASSERT_TRUE(o.shop->IsOpen());
    EXPECT_EQ(o.shop->actionSource, PlacementOpenShop::AddGemGameplay);
    EXPECT_TRUE(o.shop->twoOffer->ActiveSelf());
    EXPECT_FALSE(o.shop->oneOffer->ActiveSelf());
    EXPECT_EQ(o.shop->txtCashAmount->text, "+500");
    EXPECT_EQ(o.shop->txtGemAmount->text, "+5");
    EXPECT_EQ(o.Prompts(), std::vector<std::string>{"free_cash_add_gem_normal"});

    ScreenWorld::Tap(&o.shop->btnWatch->GetNode());
    ASSERT_EQ(o.network.unit.shows, std::vector<std::string>{"Shop_Free_Cash"});
    EXPECT_EQ(o.Cash(), kCash) << "nothing before the reward";
    o.WatchToTheEnd();
    EXPECT_EQ(o.Cash(), kCash + 500);
    EXPECT_EQ(o.Gems(), kGems + 5);
    EXPECT_EQ(o.w.profile->softCurrency, kCash + 500);
    EXPECT_EQ(o.w.Played("claim_gem"), 1u);
    const auto flights = ParabolaController::InFlight();
    ASSERT_EQ(flights.size(), 2u) << "a coin for each currency";
    EXPECT_EQ(flights[0].currency, Currency::Soft);
    EXPECT_EQ(flights[0].value, 500);
    EXPECT_EQ(flights[1].currency, Currency::Hard);
    EXPECT_EQ(flights[1].value, 5);
    auto sources = o.w.Events("source");
    ASSERT_EQ(sources.size(), 2u);
    for (const auto& source : sources) EXPECT_EQ(ScreenWorld::Param(source, "placement"), "free_cash_add_gem_normal");
    EXPECT_EQ(ScreenWorld::Param(sources[0], "amount"), "500");
    EXPECT_EQ(ScreenWorld::Param(sources[1], "amount"), "5");
    EXPECT_FALSE(o.shop->isGetFreeCurrency);

    // No limit on ads: the next one loads, and the shop offers it again.
    o.network.unit.Loaded();
    EXPECT_TRUE(o.shop->btnWatch->GetNode().ActiveSelf());
    o.shop->WatchAdGetFree();
    o.WatchToTheEnd();
    EXPECT_EQ(o.Cash(), kCash + 1000);

    // The add-cash button has its own placement.
    o.shop->Close();
    o.w.Run(1);
    ScreenWorld::Tap(o.w.ui->softCurrencyBar->FindDeep("btnAddCash"));
    o.w.Run(1);
    EXPECT_EQ(o.shop->actionSource, PlacementOpenShop::AddCashGameplay);
}

TEST(ShopControllerTest, OpenedForMissingGemsToJoinAnEventItPromptsAndPaysAsSuch) {
    Shop o;
    o.Open(PlacementOpenShop::NotEnoughGemJoinEvent);
    EXPECT_EQ(o.Prompts(), std::vector<std::string>{"free_cash_not_enough_gem_join_event"});
    EXPECT_FALSE(o.shop->notEnoughCurrencyPopup->IsOpen()) << "an ad can make up for the gems";
    o.shop->WatchAdGetFree();
    o.WatchToTheEnd();
    auto sources = o.w.Events("source");
    ASSERT_EQ(sources.size(), 2u);
    for (const auto& source : sources) EXPECT_EQ(ScreenWorld::Param(source, "placement"), "free_cash_not_enough_gem_join_event");
}

TEST(ShopControllerTest, ASecondTapDuringTheAdIsIgnoredAndAnAdWithoutRewardGivesTheButtonBack) {
    testing::LogCatcher quiet;
    Shop o;
    o.Open(PlacementOpenShop::AddGemGameplay);
    o.shop->WatchAdGetFree();
    EXPECT_TRUE(o.shop->isGetFreeCurrency);
    EXPECT_FALSE(o.shop->btnWatch->IsInteractable());
    o.network.unit.ready = true;  // even with another ad ready
    o.shop->WatchAdGetFree();
    EXPECT_EQ(o.network.unit.shows.size(), 1u);

    o.CloseBeforeTheReward();
    EXPECT_FALSE(o.shop->isGetFreeCurrency) << "the ad ended without a reward";
    EXPECT_TRUE(o.shop->btnWatch->IsInteractable()) << "given back";
    EXPECT_EQ(o.Cash(), kCash);
    o.shop->WatchAdGetFree();
    EXPECT_EQ(o.network.unit.shows.size(), 2u) << "the button works again";
    o.WatchToTheEnd();
    EXPECT_EQ(o.Cash(), kCash + 500);
    EXPECT_EQ(o.Gems(), kGems + 5);
}

TEST(ShopControllerTest, WithoutAnAdTheDisabledTwinShowsUntilOneLoads) {
    Shop o;
    o.network.unit.ready = false;
    o.Open(PlacementOpenShop::AddCashGameplay);
    EXPECT_FALSE(o.shop->btnWatch->GetNode().ActiveSelf());
    EXPECT_TRUE(o.shop->btnWatchDisable->GetNode().ActiveSelf());
    EXPECT_TRUE(o.Prompts().empty());
    EXPECT_FALSE(o.shop->notEnoughCurrencyPopup->IsOpen()) << "opened by choice, not for missing gems";
    o.shop->WatchAdGetFree();
    EXPECT_TRUE(o.network.unit.shows.empty());

    // The twin says how else to earn what the shop was opened for.
    ScreenWorld::Tap(&o.shop->btnWatchDisable->GetNode());
    o.w.Run(1);
    ASSERT_TRUE(o.shop->notEnoughCurrencyPopup->IsOpen());
    EXPECT_EQ(o.shop->notEnoughCurrencyPopup->txtTitle->text, "Need more cash?");
    ScreenWorld::Tap(&o.shop->notEnoughCurrencyPopup->btnOk->GetNode());
    o.w.Run(1);

    o.network.unit.Loaded();
    EXPECT_TRUE(o.shop->btnWatch->GetNode().ActiveSelf());
    EXPECT_FALSE(o.shop->btnWatchDisable->GetNode().ActiveSelf());
    EXPECT_EQ(o.Prompts(), std::vector<std::string>{"free_cash_add_cash_normal"});

    // Closed, it no longer listens.
    o.shop->Close();
    o.w.Run(1);
    o.network.unit.Loaded();
    EXPECT_EQ(o.Prompts().size(), 1u);
}

// Too few gems for an item: the buy popup opens the shop for it, and without an ad the shop says
// how else to earn gems.
TEST(ShopControllerTest, TooFewGemsForAnItemOpensTheShopWithTheGemHintWhenNoAdIsReady) {
    Shop o;
    o.network.unit.ready = false;
    o.w.profile->hardCurrencyChanged(3);
    Item item;
    item.id = 4242;
    item.price = 10;
    item.price_unit = "2";
    o.w.ui->ShowComfirmBuyPopup(1, item);
    o.w.Run(1);
    ScreenWorld::Tap(o.w.ui->buttonBuyHard);
    o.w.Run(1);
    ASSERT_TRUE(o.shop->IsOpen());
    EXPECT_EQ(o.shop->actionSource, PlacementOpenShop::BuyItemGem);
    ASSERT_TRUE(o.shop->notEnoughCurrencyPopup->IsOpen());
    EXPECT_EQ(o.shop->notEnoughCurrencyPopup->txtTitle->text, "Need more gems?");
    EXPECT_EQ(o.shop->notEnoughCurrencyPopup->txtContent->text, "Complete daily tasks to earn more gems!");
    EXPECT_EQ(o.Gems(), 3);

    // The back key closes the hint first, then the shop.
    o.w.runtime.GetInput().QueueBack();
    o.w.Run(1);
    EXPECT_FALSE(o.shop->notEnoughCurrencyPopup->IsOpen());
    EXPECT_TRUE(o.shop->IsOpen());
    int closed = 0;
    ScopedConnection listen = o.shop->closed.Connect([&] { ++closed; });
    o.w.runtime.GetInput().QueueBack();
    o.w.Run(1);
    EXPECT_FALSE(o.shop->GetNode().ActiveSelf());
    EXPECT_EQ(closed, 1);
}

// The free section follows the configured offers; what it shows is what one ad pays.
TEST(ShopControllerTest, TheFreeSectionShowsWhatOneAdPays) {
    struct Row {
        const char* name;
        std::vector<ShopData> freeData;
        int offers;            // 0: the section is hidden
        bool gemPicture;       // one offer: the gem picture shows
        const char* oneText;   // one offer's amount
        int32_t cash, gems;    // what one ad pays
    };
    const Row rows[] = {
        {"one cash offer", {{"CASH", 500}}, 1, false, "+500", 500, 0},
        {"one gem offer", {{"GEM", 5}}, 1, true, "+5", 0, 5},
        {"cash and gems", {{"GEM", 5}, {"CASH", 500}}, 2, false, "", 500, 5},
        {"none", {}, 0, false, "", 0, 0},
        {"more than two", {{"CASH", 500}, {"GEM", 5}, {"GEM", 2}}, 0, false, "", 0, 0},
        {"another name: skipped, logged", {{"TICKET", 5}, {"GEM", 5}}, 1, true, "+5", 0, 5},
        {"another name only", {{"TICKET", 5}}, 0, false, "", 0, 0},
        {"an amount of 0: skipped", {{"CASH", 0}, {"GEM", 3}}, 1, true, "+3", 0, 3},
        {"a negative amount only", {{"CASH", -50}}, 0, false, "", 0, 0},
        {"two cash offers: shown and paid as one", {{"CASH", 300}, {"SOFT", 200}}, 1, false, "+500", 500, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        testing::LogCatcher quiet;
        Shop o(row.freeData);
        o.Open(PlacementOpenShop::ShopHome);
        ShopController& shop = *o.shop;
        EXPECT_EQ(static_cast<int>(shop.Offers().size()), row.offers);
        EXPECT_EQ(shop.freeSection->ActiveSelf(), row.offers > 0);
        EXPECT_EQ(shop.noOffer->ActiveSelf(), row.offers == 0);
        EXPECT_EQ(shop.oneOffer->ActiveSelf(), row.offers == 1);
        EXPECT_EQ(shop.twoOffer->ActiveSelf(), row.offers == 2);
        if (row.offers == 1) {
            EXPECT_EQ(shop.oneOfferGem->ActiveSelf(), row.gemPicture);
            EXPECT_EQ(shop.oneOfferCash->ActiveSelf(), !row.gemPicture);
            EXPECT_EQ(shop.txtOneOffer->text, row.oneText);
        }
        if (row.offers != 1 && row.offers != 2) {
            EXPECT_TRUE(o.Prompts().empty()) << "no offer, no ad offered";
            shop.WatchAdGetFree();
            EXPECT_TRUE(o.network.unit.shows.empty());
            continue;
        }
        shop.WatchAdGetFree();
        o.WatchToTheEnd();
        EXPECT_EQ(o.Cash(), kCash + row.cash);
        EXPECT_EQ(o.Gems(), kGems + row.gems);
        EXPECT_EQ(ParabolaController::InFlight().size(), static_cast<size_t>(row.offers));
        EXPECT_EQ(o.w.Events("source").size(), static_cast<size_t>(row.offers));
    }
}

// The offers are read when the shop opens: an ad pays what was shown when it was started.
TEST(ShopControllerTest, AnAdPaysTheOffersShownWhenItStarted) {
    Shop o({{"CASH", 500}});
    o.Open(PlacementOpenShop::ShopHome);
    o.shop->WatchAdGetFree();
    o.w.remote->packageDetail = PackageDetail{{{"CASH", 5000}, {"GEM", 50}}};
    o.WatchToTheEnd();
    EXPECT_EQ(o.Cash(), kCash + 500);
    EXPECT_EQ(o.Gems(), kGems);
    o.shop->Close();
    o.w.Run(1);
    o.Open(PlacementOpenShop::ShopHome);
    EXPECT_EQ(o.shop->txtCashAmount->text, "+5000") << "laid out again at the next opening";
}

}  // namespace
}  // namespace vestara

// A claim pays in one transaction with its own keys, logs where the money came from, and flies
// one coin; a claim of nothing still marks itself but flies and logs nothing.
#include "game/common/RewardPayout.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/UIText.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/common/CurrencyBar.h"
#include "game/common/ParabolaController.h"
#include "io/Prefs.h"
#include "services/FakeAnalytics.h"

namespace vestara {
namespace {

constexpr double kFrame = 1.0 / 60;

// A player profile, the analytics channel and a full-screen canvas for bars and reward icons.
struct Payout {
    Payout() {
        runtime.prefs = prefs.get();
        runtime.CreateNode("LogTrackingEvent")->Add<LogTrackingEvent>(&analytics);
        profile = runtime.CreateNode("GameManager")->Add<GameManager>();
        canvas = runtime.CreateNode("canvas");
        canvas->Rect().anchorMin = {0, 0};
        canvas->Rect().anchorMax = {1, 1};
        canvas->Rect().sizeDelta = {0, 0};
    }
    // A node of the canvas; a bar when it has an icon and a number.
    Node* Place(const char* name, Vec2 at = {0, 0}) {
        Node* node = canvas->CreateChild(name);
        node->Rect().anchoredPosition = at;
        return node;
    }
    Node* Bar(const char* name) {
        Node* bar = Place(name);
        bar->CreateChild("icon")->Rect();
        bar->CreateChild("txt")->Add<UIText>();
        return bar;
    }

    Runtime runtime{RuntimeConfig{}};
    std::unique_ptr<Prefs> prefs = Prefs::Open(":memory:");
    FakeAnalytics analytics;
    GameManager* profile = nullptr;
    Node* canvas = nullptr;
};

TEST(RewardPayoutTest, AClaimPaysWithItsKeysLogsItsSourceAndFliesOneCoin) {
    Payout o;
    Runtime& runtime = o.runtime;
    Prefs* prefs = o.prefs.get();
    FakeAnalytics& analytics = o.analytics;
    GameManager* profile = o.profile;
    Node* bar = o.Bar("hardBar");
    Node* from = o.Place("rewardIcon");
    runtime.Tick(kFrame);
    profile->hardCurrencyChanged(4);
    CurrencyBar* gems = CurrencyBar::Attach(*bar, Currency::Hard);
    ASSERT_NE(gems, nullptr);

    RewardPayment claim{Currency::Hard, 6, "normal_open_gift", [](Prefs& p) { p.SetInt("GIFT_CLAIMED", 1); }};
    ASSERT_TRUE(RewardPayout::Pay(claim, from));
    EXPECT_EQ(prefs->GetInt("cur_gem"), 10) << "credited at the claim";
    EXPECT_EQ(prefs->GetInt("GIFT_CLAIMED"), 1);
    EXPECT_EQ(gems->text->text, "4") << "the bar waits for the coin";
    ASSERT_EQ(ParabolaController::InFlight().size(), 1u);
    const FakeAnalytics::Event* source = analytics.Last("source");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(FakeAnalytics::ParamText(source, "type"), "gem");
    EXPECT_EQ(FakeAnalytics::ParamText(source, "amount"), "6");
    EXPECT_EQ(FakeAnalytics::ParamText(source, "placement"), "normal_open_gift");
    runtime.RunFor(3, kFrame);
    EXPECT_EQ(gems->text->text, "10");

    // Nothing to pay: the claim is still marked, no record, no coin.
    RewardPayment none{Currency::Soft, 0, "normal_result", [](Prefs& p) { p.SetInt("RESULT_CLAIMED", 1); }};
    ASSERT_TRUE(RewardPayout::Pay(none, from));
    EXPECT_EQ(prefs->GetInt("RESULT_CLAIMED"), 1);
    EXPECT_EQ(analytics.Count("source"), 1);
    EXPECT_TRUE(ParabolaController::InFlight().empty());

    // A negative reward is refused whole.
    RewardPayment bad{Currency::Soft, -5, "normal_result", [](Prefs& p) { p.SetInt("BAD", 1); }};
    EXPECT_FALSE(RewardPayout::Pay(bad, from));
    EXPECT_FALSE(prefs->Has("BAD"));
}

// One ad paying cash and gems: both balances and both claims' keys in one transaction, a source
// record and a coin for each from its own node; a store that refuses leaves all of it unpaid.
TEST(RewardPayoutTest, AClaimOfTwoCurrenciesPaysBothInOneTransactionOrNeither) {
    for (bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "committed");
        Payout o;
        Node* cashIcon = o.Place("cashIcon", {-100, 0});
        Node* gemIcon = o.Place("gemIcon", {100, 0});
        ASSERT_NE(CurrencyBar::Attach(*o.Bar("cashBar"), Currency::Soft), nullptr);
        ASSERT_NE(CurrencyBar::Attach(*o.Bar("gemBar"), Currency::Hard), nullptr);
        o.runtime.Tick(kFrame);
        o.profile->softCurrencyChanged(100);
        o.profile->hardCurrencyChanged(4);
        Prefs* prefs = o.prefs.get();

        const std::vector<RewardPayment> payments{
            {Currency::Soft, 500, "free_cash_shop_home", [](Prefs& p) { p.SetInt("CASH_CLAIMED", 1); }, cashIcon},
            {Currency::Hard, 5, "free_cash_shop_home",
             [refused](Prefs& p) {
                 p.SetInt("GEMS_CLAIMED", 1);
                 if (refused) (void)p.Transaction([](Prefs&) { return true; });  // the store refuses a nested one
             },
             gemIcon},
        };
        EXPECT_EQ(RewardPayout::Pay(payments), !refused);
        EXPECT_EQ(prefs->GetInt("cur_cash"), refused ? 100 : 600);
        EXPECT_EQ(prefs->GetInt("cur_gem"), refused ? 4 : 9);
        EXPECT_EQ(o.profile->Balance(Currency::Soft), refused ? 100 : 600);
        EXPECT_EQ(prefs->Has("CASH_CLAIMED"), !refused);
        EXPECT_EQ(prefs->Has("GEMS_CLAIMED"), !refused);
        EXPECT_EQ(o.analytics.Count("source"), refused ? 0 : 2);
        const auto flights = ParabolaController::InFlight();
        ASSERT_EQ(flights.size(), refused ? 0u : 2u);
        if (refused) continue;
        EXPECT_EQ(flights[0].currency, Currency::Soft);
        EXPECT_EQ(flights[0].value, 500);
        EXPECT_EQ(flights[1].currency, Currency::Hard);
        EXPECT_EQ(flights[1].value, 5);
        std::vector<ParabolaController*> coins;
        o.canvas->GetInChildren(coins);
        ASSERT_EQ(coins.size(), 2u);
        EXPECT_EQ(coins[0]->ParabolaRoot[0], cashIcon->ScreenCentre()) << "each coin starts at its own node";
        EXPECT_EQ(coins[1]->ParabolaRoot[0], gemIcon->ScreenCentre());
        o.runtime.RunFor(3, kFrame);
    }
}

}  // namespace
}  // namespace vestara

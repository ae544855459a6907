// A claim pays in one transaction with its own keys, logs where the money came from, and flies
// one coin; a claim of nothing still marks itself but flies and logs nothing.
#include "game/common/RewardPayout.h"

#include <gtest/gtest.h>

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

TEST(RewardPayoutTest, AClaimPaysWithItsKeysLogsItsSourceAndFliesOneCoin) {
    Runtime runtime(RuntimeConfig{});
    auto prefs = Prefs::Open(":memory:");
    runtime.prefs = prefs.get();
    FakeAnalytics analytics;
    runtime.CreateNode("LogTrackingEvent")->Add<LogTrackingEvent>(&analytics);
    auto* profile = runtime.CreateNode("GameManager")->Add<GameManager>();
    Node* canvas = runtime.CreateNode("canvas");
    canvas->Rect().anchorMin = {0, 0};
    canvas->Rect().anchorMax = {1, 1};
    canvas->Rect().sizeDelta = {0, 0};
    Node* bar = canvas->CreateChild("hardBar");
    bar->CreateChild("icon")->Rect();
    bar->CreateChild("txt")->Add<UIText>();
    Node* from = canvas->CreateChild("rewardIcon");
    from->Rect();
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

}  // namespace
}  // namespace vestara

// The reward fly: a coin along a parabola through its three points at an even speed, holding its
// value back from the balance bar until it lands, one coin per payment.
#include "game/common/ParabolaController.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/UIText.h"
#include "game/common/CurrencyBar.h"
#include "game/shell/GameManager.h"
#include "io/Prefs.h"

namespace vestara {
namespace {

// Flies reward coins across a small canvas and checks their path, their timing and what the
// balance bars show meanwhile. A payment launches a coin and then raises the profile's balance at
// once; the bar shows that balance less the value still in flight. Landing, or destroying the coin
// early, releases its share. Launch refuses when there is no value to carry or no visible bar to
// fly to.
constexpr double kFrame = 1.0 / 60;

// A screen canvas with a cash bar and a gem bar and a node to fly from, beside a profile.
struct FlyWorld {
    FlyWorld() {
        prefs = Prefs::Open(":memory:");
        runtime.prefs = prefs.get();
        profile = runtime.CreateNode("GameManager")->Add<GameManager>();
        canvas = runtime.CreateNode("canvas");
        canvas->Rect().anchorMin = {0, 0};
        canvas->Rect().anchorMax = {1, 1};
        canvas->Rect().sizeDelta = {0, 0};
        soft = Bar("softBar", Currency::Soft, {500, -40});
        hard = Bar("hardBar", Currency::Hard, {650, -40});
        from = canvas->CreateChild("rewardIcon");
        from->Rect().anchoredPosition = {0, -200};  // the middle of the canvas, 200 px low
        // Starting balances of 100 cash and 5 gems, from which the bar texts in the tests follow.
        // The call takes the new total, not the difference.
        profile->softCurrencyChanged(100);
        profile->hardCurrencyChanged(5);
        runtime.Tick(kFrame);
    }
    // The icon and the number are created before Attach, because the bar is read through both: the
    // icon is the coin's target and the text is its display.
    CurrencyBar* Bar(const char* name, Currency currency, Vec2 at) {
        Node* bar = canvas->CreateChild(name);
        bar->Rect().anchorMin = bar->Rect().anchorMax = {0, 1};
        bar->Rect().anchoredPosition = at;
        bar->CreateChild("icon")->Rect();
        bar->CreateChild("txt")->Add<UIText>();
        return CurrencyBar::Attach(*bar, currency);
    }
    std::string Shown(CurrencyBar* bar) const { return bar->text->text; }
    // Pays as a claim does: the coin first, then the balance.
    ParabolaController* Pay(Currency currency, int32_t value) {
        // Launched before the balance changes, so the value is already held back when the bar
        // hears of the new total. Paying 30 on 100 makes the profile 130 while the bar keeps
        // showing 100.
        ParabolaController* fly = ParabolaController::Launch(*from, currency, value, "test_claim");
        if (currency == Currency::Soft)
            profile->softCurrencyChanged(profile->softCurrency + value);
        else
            profile->hardCurrencyChanged(profile->hardCurrency + value);
        return fly;
    }

    Runtime runtime{RuntimeConfig{}};
    std::unique_ptr<Prefs> prefs;
    GameManager* profile = nullptr;
    Node* canvas = nullptr;
    Node* from = nullptr;
    CurrencyBar* soft = nullptr;
    CurrencyBar* hard = nullptr;
};

TEST(ParabolaControllerTest, TheCoinPassesItsThreePointsAtAnEvenSpeed) {
    FlyWorld w;
    ParabolaController* fly = w.Pay(Currency::Soft, 50);
    ASSERT_NE(fly, nullptr);
    const Vec2 start = w.from->ScreenCentre(), end = w.soft->icon->ScreenCentre();
    EXPECT_NEAR(fly->ParabolaRoot[0].x, start.x, 1e-3);
    // The middle point lies 50 px left of the start and 100 px above it, as screen y grows
    // downwards.
    EXPECT_NEAR(fly->ParabolaRoot[1].x, start.x - 50, 1e-3);
    EXPECT_NEAR(fly->ParabolaRoot[1].y, start.y - 100, 1e-3);
    EXPECT_NEAR(fly->ParabolaRoot[2].x, end.x, 1e-3);
    EXPECT_NEAR(fly->ParabolaRoot[2].y, end.y, 1e-3);
    // The path runs through the middle point.
    float nearest = 1e9;
    // Samples the path one unit apart, so the closest sample can miss the point slightly; hence a
    // limit of 2 and not 0.
    for (float d = 0; d <= fly->PathLength(); d += 1) nearest = std::min(nearest, (fly->PointAt(d) - fly->ParabolaRoot[1]).Length());
    EXPECT_LT(nearest, 2.f);
    EXPECT_NEAR(fly->Duration(), fly->PathLength() / fly->Speed, 1e-4);

    // Frame by frame the coin covers the same distance along the path.
    Node& coin = fly->GetNode();
    Vec2 last = coin.ScreenCentre();
    const float step = fly->Speed * static_cast<float>(kFrame);
    int frames = 0;
    // The cap of 200 frames ends the loop if the coin never lands.
    while (fly->Animation && frames < 200) {
        w.runtime.Tick(kFrame);
        ++frames;
        // The landing frame is counted but not measured, as the coin has no full step left to
        // compare.
        if (!fly->Animation || coin.PendingDestroy()) break;
        Vec2 now = coin.ScreenCentre();
        // Only an upper bound, since the straight line between two frames is never longer than the
        // curve; the 0.5 allows for rounding.
        EXPECT_LE((now - last).Length(), step + 0.5f) << "frame " << frames;
        last = now;
    }
    // A flight of 0.51 s is 30.6 frames, rounded up to 31 and one more makes 32, so 30 to 34
    // frames pass.
    EXPECT_NEAR(frames, std::ceil(fly->Duration() / kFrame) + 1, 2);
}

TEST(ParabolaControllerTest, EachCoinHoldsItsOwnValueBackUntilItLands) {
    FlyWorld w;
    EXPECT_EQ(w.Shown(w.soft), "100");
    ParabolaController* first = w.Pay(Currency::Soft, 30);
    w.runtime.RunFor(0.1, kFrame);
    ParabolaController* second = w.Pay(Currency::Soft, 20);
    ParabolaController* gems = w.Pay(Currency::Hard, 2);
    ASSERT_TRUE(first && second && gems);
    EXPECT_EQ(w.profile->softCurrency, 150) << "credited at the claim";
    EXPECT_EQ(w.Shown(w.soft), "100") << "the bar waits for both coins";
    EXPECT_EQ(w.Shown(w.hard), "5");
    ASSERT_EQ(ParabolaController::InFlight().size(), 3u);
    // 30 + 20 of cash; the gem coin is not included, and 150 - 50 gives the 100 on the bar.
    EXPECT_EQ(ParabolaController::Pending(Currency::Soft), 50);

    // Read before time moves on. The second coin left 0.1 s later on the same route, so two extra
    // frames land only the first, and the bar shows 150 - 20 = 130.
    const float firstLeft = ParabolaController::InFlight()[0].remaining;
    w.runtime.RunFor(firstLeft + 2 * kFrame, kFrame);
    EXPECT_EQ(w.Shown(w.soft), "130") << "the first coin landed, the second is still flying";
    w.runtime.RunFor(3, kFrame);
    EXPECT_EQ(w.Shown(w.soft), "150");
    EXPECT_EQ(w.Shown(w.hard), "7");
    EXPECT_TRUE(ParabolaController::InFlight().empty());
}

TEST(ParabolaControllerTest, ACoinThatGoesWithItsScreenReleasesTheBar) {
    FlyWorld w;
    ParabolaController* fly = w.Pay(Currency::Hard, 3);
    ASSERT_NE(fly, nullptr);
    EXPECT_EQ(w.Shown(w.hard), "5");
    // Destroyed in mid-flight: the 3 gems were credited at the claim, so the bar must go from 5 to
    // 8 without a landing.
    w.runtime.Destroy(&fly->GetNode());
    w.runtime.Tick(kFrame);
    EXPECT_EQ(w.Shown(w.hard), "8");
    EXPECT_EQ(ParabolaController::Pending(Currency::Hard), 0);
}

TEST(ParabolaControllerTest, NoCoinWithoutABarOrAValue) {
    FlyWorld w;
    EXPECT_EQ(ParabolaController::Launch(*w.from, Currency::Soft, 0, "zero"), nullptr);
    // The value is now valid, so the hidden bar is the only reason left to refuse the coin.
    w.soft->GetNode().SetActive(false);
    EXPECT_EQ(ParabolaController::Launch(*w.from, Currency::Soft, 10, "hidden_bar"), nullptr);
    EXPECT_TRUE(ParabolaController::InFlight().empty());
}

}  // namespace
}  // namespace vestara

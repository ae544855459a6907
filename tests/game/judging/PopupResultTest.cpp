// The match result on the real dress-up screen: what a win and a loss show and pay, the count-up,
// the multiplier by a free use, by an ad or not at all, and the claim: paid in the store with its
// counter and paid mark at the tap, while the coin is still in the air.
#include "game/judging/PopupResult.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "game/ads/IronsourceController.h"
#include "game/attribution/AdjustManager.h"
#include "game/common/ParabolaController.h"
#include "game/common/ToolTips.h"
#include "game/judging/ArrowResult.h"
#include "game/match/GameController.h"
#include "game/match/ScoreController.h"
#include "game/match/ScreenTestSupport.h"
#include "services/FakeAdNetwork.h"
#include "services/FakeAttribution.h"
#include "support/LogCatcher.h"

namespace vestara {
namespace {

using testing::ScreenWorld;

constexpr int32_t kTask = 31;
constexpr double kIntro = 6;
constexpr double kCounted = 2.5;  // the popup's growth and the count-up
constexpr const char* kX3Token = "x3t001";
constexpr const char* kEventX3Token = "x3e001";

struct Remote {
    double lostPercent = 0.25;
    int32_t freeUses = 0;
    int32_t selectArrow = 1;
};

// The dress-up screen with attribution and a scriptable ad network, before judging.
struct World {
    explicit World(Remote r = {}) : attributionSettings(Settings::FromJsonText(
                                        std::string("{\"attribution_event_token_normal_x3_cash\":\"") + kX3Token +
                                        "\",\"attribution_event_token_event_x3_cash\":\"" + kEventX3Token + "\"}")) {
        w.TutorialDone(true);
        w.Open(kTask, [&] {
            w.remote->is_adjust_event = 1;
            w.remote->isShowGiftResult = 0;
            w.remote->lost_percent_softCurrency = r.lostPercent;
            w.remote->free_x_rewards = r.freeUses;
            w.remote->isSelectXRewardResult = r.selectArrow;
        });
        services.attribution = &attribution;
        services.adNetwork = &network;
        Kept("AdjustManager")->Add<AdjustManager>(services, &attributionSettings);
        ads = Kept("IronsourceController")->Add<IronsourceController>(services, &w.settings, &w.prefabs);
        w.Run(kIntro);
        w.CloseTaskPopup();
        ads->StartInit();
        w.Run(1.1);
        network.SucceedInit();
    }
    Node* Kept(const char* name) {
        Node* node = w.runtime.CreateNode(name);
        w.runtime.KeepAlive(node);
        return node;
    }
    // Judges the match as the judging show does at its end and opens the result.
    PopupResult& Judge(bool win, int32_t reward = 200, const char* type = "SOFT") {
        GameController& game = *GameController::instance;
        game.rewardValue = reward;
        game.rewardType = type;
        ScoreController& score = *ScoreController::instance;
        score.playerScore = win ? 312.6f : 187.2f;
        score.competitorScore = 240.4f;
        game.Winner(win);
        PopupResult& result = *PopupResult::instance;
        result.Open();
        return result;
    }
    // A new match on the same store: the scene again, then judged.
    PopupResult& NextMatch(bool win) {
        w.runtime.GetScenes().Load("GamePlay");
        w.Run(kIntro);
        w.ui = UIController::instance;
        w.CloseTaskPopup();
        return Judge(win);
    }
    Prefs& P() { return *w.prefs; }
    int X3Sent() {
        int n = 0;
        for (const AttributionEvent& e : attribution.events) n += e.token == kX3Token ? 1 : 0;
        return n;
    }
    static std::string Text(const UIText* t) { return t ? t->text : "<none>"; }

    FakeAttribution attribution;
    FakeAdNetwork network;
    Services services;
    Settings attributionSettings;
    ScreenWorld w;
    IronsourceController* ads = nullptr;
};

struct ShowRow {
    const char* name;
    bool win;
    double lostPercent;
    int32_t rewardValue;
    const char* type;
    int32_t reward;       // what the popup pays
    const char* trophy;   // the trophy text
    bool offer;           // the multiply offer shows
};

// What the popup shows and pays, by outcome, loss share and currency.
TEST(PopupResultTest, AWinPaysTheRewardALossItsShareAndTheClaimPaysIt) {
    testing::LogCatcher quiet;
    const ShowRow rows[] = {
        {"a win pays the whole reward", true, 0.25, 200, "SOFT", 200, "+1", true},
        {"a loss pays its share", false, 0.25, 200, "SOFT", 50, "+0", true},
        {"a loss share is cut to a whole number", false, 0.33, 100, "SOFT", 33, "+0", true},
        {"a loss with no share pays nothing and offers no multiplier", false, 0, 200, "SOFT", 0, "+0", false},
        {"a share that is no share pays nothing", false, -1, 200, "SOFT", 0, "+0", false},
        {"a gem reward pays gems", true, 0.25, 8, "HARD", 8, "+1", true},
    };
    for (const ShowRow& row : rows) {
        SCOPED_TRACE(row.name);
        World o({row.lostPercent});
        const bool gems = std::string(row.type) == "HARD";
        const char* balanceKey = gems ? PrefKeys::kCurGem : PrefKeys::kCurCash;
        const char* earnKey = gems ? PrefKeys::kEarnXxxHardCurrency : PrefKeys::kEarnXxxSoftCurrency;
        const int32_t balance = o.P().GetInt(balanceKey, gems ? GameManager::InitHardCurrency() : GameManager::InitSoftCurrency());
        PopupResult& r = o.Judge(row.win, row.rewardValue, row.type);
        EXPECT_EQ(r.isWin, row.win);
        EXPECT_EQ(r.rewardCurrency, row.reward);
        EXPECT_EQ(World::Text(r.txtTrophy), row.trophy);
        const std::string player = o.w.profile->playerName;
        EXPECT_EQ(World::Text(row.win ? r.txtWinnerName : r.txtLoserName), player);
        EXPECT_EQ(World::Text(row.win ? r.txtWinnerScore : r.txtLoserScore), row.win ? "312" : "187") << "whole scores";
        EXPECT_EQ(World::Text(row.win ? r.txtLoserScore : r.txtWinnerScore), "240");
        EXPECT_EQ(r.banner->sprite, r.spriteWinLost[row.win ? 0 : 1]);
        EXPECT_EQ(r.rewardIcon->sprite, o.w.sprites.Get(gems ? "result/gem" : "result/cash"));
        // Level 1, reached by the win, holds a road-map prize; level 0 none.
        EXPECT_EQ(r.roadMapPrize.has_value(), row.win);

        o.w.Run(kCounted);
        EXPECT_FALSE(r.isRunIncrease);
        EXPECT_EQ(World::Text(r.txtReward), "+" + std::to_string(row.reward));
        EXPECT_EQ(r.btnX3->GetNode().ActiveSelf(), row.offer);
        ASSERT_TRUE(r.btnClose->GetNode().ActiveSelf());

        ScreenWorld::Tap(&r.btnClose->GetNode());
        o.w.Run(1);
        EXPECT_EQ(o.P().GetInt(balanceKey), balance + row.reward) << "paid at the claim";
        EXPECT_EQ(o.P().GetInt(earnKey), row.reward);
        EXPECT_TRUE(r.Paid());
        EXPECT_EQ(ParabolaController::InFlight().size(), row.reward > 0 ? 1u : 0u) << "one coin, none for nothing";
        EXPECT_EQ(o.w.Events("source").size(), row.reward > 0 ? 1u : 0u);
        if (row.reward > 0) EXPECT_EQ(ScreenWorld::Param(o.w.Events("source").back(), "placement"), "normal_result");
        o.w.Run(3);
        EXPECT_FALSE(r.GetNode().ActiveSelf()) << "the popup is gone";
        EXPECT_TRUE(o.w.ui->bottomButton->ActiveSelf()) << "the way out";
    }
}

// One twentieth of the way every 0.05 s: half way after half a second, clamped at the end.
TEST(PopupResultTest, TheRewardCountsUpInTwentyStepsOfAFiftiethOfASecondEach) {
    testing::LogCatcher quiet;
    World o;
    PopupResult& r = o.Judge(true, 200);
    o.w.runtime.RunFor(0.4, ScreenWorld::kFrame);  // the popup grows in
    ASSERT_TRUE(r.isRunIncrease);
    EXPECT_EQ(World::Text(r.txtReward), "+0");
    o.w.runtime.RunFor(0.5, ScreenWorld::kFrame);
    const int shown = std::stoi(World::Text(r.txtReward).substr(1));
    EXPECT_GE(shown, 90);
    EXPECT_LE(shown, 110);
    EXPECT_FALSE(r.btnClose->GetNode().ActiveSelf()) << "no claim before the count is in";
    o.w.runtime.RunFor(0.6, ScreenWorld::kFrame);
    EXPECT_FALSE(r.isRunIncrease);
    EXPECT_EQ(World::Text(r.txtReward), "+200");
    EXPECT_TRUE(r.btnClose->GetNode().ActiveSelf());
}

// With two free uses the first two matches multiply without an ad, counted in the store; the
// third needs one. The attribution event goes with each multiplier applied.
TEST(PopupResultTest, TwoFreeUsesThenAnAd) {
    testing::LogCatcher quiet;
    World o({0.25, 2});
    o.network.unit.Loaded();
    for (int match = 0; match < 3; ++match) {
        SCOPED_TRACE("match " + std::to_string(match + 1));
        PopupResult& r = match == 0 ? o.Judge(true) : o.NextMatch(true);
        o.w.Run(kCounted);
        const bool free = match < 2;
        EXPECT_EQ(r.adMark->ActiveSelf(), !free) << "the ad mark only when an ad is asked for";
        const int32_t before = r.rewardCurrency;
        ScreenWorld::Tap(&r.btnX3->GetNode());
        EXPECT_FALSE(r.arrowResult->Swinging()) << "the arrow stops at the tap";
        const int multiplier = r.arrowResult->XReward;
        EXPECT_EQ(World::Text(r.txtX), "x" + std::to_string(multiplier));
        if (!free) {
            ASSERT_EQ(o.network.unit.shows.size(), 1u);
            EXPECT_EQ(o.network.unit.shows.back(), "X_Cash");
            EXPECT_EQ(o.X3Sent(), 2) << "nothing is sent while the ad runs";
            o.network.unit.Displayed();
            o.network.unit.Rewarded();
            o.network.unit.Closed();
        }
        EXPECT_TRUE(r.isX3);
        EXPECT_EQ(r.rewardCurrency, before * multiplier);
        EXPECT_EQ(o.X3Sent(), match + 1);
        EXPECT_EQ(o.P().GetInt(PopupResult::kFreeXRewardsKey), free ? match + 1 : 2);
        o.w.Run(kCounted);
        EXPECT_EQ(World::Text(r.txtReward), "+" + std::to_string(before * multiplier)) << "counted up from the old reward";
        EXPECT_FALSE(r.btnX3->GetNode().ActiveSelf());
        EXPECT_TRUE(r.btnClose->GetNode().ActiveSelf());
    }
    EXPECT_EQ(o.network.unit.shows.size(), 1u);
}

// No ad after the free uses: the arrow stops, the hint shows, the reward stays, and the claim pays
// the reward as it was. An ad that ends without its reward gives the button back, and nothing is
// sent for it.
TEST(PopupResultTest, WithoutAnAdOrItsRewardTheRewardStaysAndTheClaimPaysIt) {
    testing::LogCatcher quiet;
    World o;
    PopupResult& r = o.Judge(true, 200);
    o.w.Run(kCounted);
    EXPECT_TRUE(r.noAdMark->ActiveSelf());
    EXPECT_EQ(r.btnX3->GetNode().Get<UIImage>()->sprite, r.spriteX3Disable);
    ScreenWorld::Tap(&r.btnX3->GetNode());
    EXPECT_FALSE(r.arrowResult->Swinging());
    EXPECT_TRUE(r.toolTips->GetNode().ActiveSelf()) << "the no-video hint";
    EXPECT_EQ(r.rewardCurrency, 200);
    EXPECT_FALSE(r.isX3);
    EXPECT_TRUE(r.btnX3->IsInteractable()) << "a later tap may find an ad";

    // An ad has loaded meanwhile, but ends before its reward.
    o.network.unit.Loaded();
    ScreenWorld::Tap(&r.btnX3->GetNode());
    ASSERT_EQ(o.network.unit.shows.size(), 1u);
    EXPECT_FALSE(r.btnX3->interactable) << "disabled while the ad runs";
    o.network.unit.Displayed();
    o.network.unit.Closed();
    o.w.Run(IronsourceController::kLateRewardGrace + 0.5);
    EXPECT_TRUE(r.btnX3->interactable) << "given back";
    EXPECT_EQ(r.rewardCurrency, 200);
    EXPECT_EQ(o.X3Sent(), 0) << "no multiplier, no event";

    const int32_t cash = o.P().GetInt(PrefKeys::kCurCash);
    ScreenWorld::Tap(&r.btnClose->GetNode());
    o.w.Run(1);
    EXPECT_EQ(o.P().GetInt(PrefKeys::kCurCash), cash + 200);
}

// The fixed offer when the arrow is not used: no bar, "GET" and three times the reward.
TEST(PopupResultTest, WithoutTheArrowTheOfferIsFixedAtThree) {
    testing::LogCatcher quiet;
    World o({0.25, 1, 0});
    PopupResult& r = o.Judge(true, 150);
    o.w.Run(kCounted);
    EXPECT_FALSE(r.XReward->ActiveSelf());
    EXPECT_EQ(World::Text(r.txtGetXReward), "GET");
    EXPECT_EQ(World::Text(r.txtMultiplyReward), "450");
    ScreenWorld::Tap(&r.btnX3->GetNode());
    EXPECT_EQ(r.rewardCurrency, 450);
}

// The coin only animates: the balance, the counter and the paid mark are in the store while it
// flies, the bar catches up when it lands, and a second claim pays nothing more.
TEST(PopupResultTest, ARewardInFlightIsAlreadyInTheStore) {
    testing::LogCatcher quiet;
    World o;
    PopupResult& r = o.Judge(true, 200);
    o.w.Run(kCounted);
    const int32_t cash = o.P().GetInt(PrefKeys::kCurCash);
    ScreenWorld::Tap(&r.btnClose->GetNode());
    o.w.Run(0.75);  // the bars come down, then the claim
    ASSERT_EQ(ParabolaController::InFlight().size(), 1u);
    EXPECT_EQ(ParabolaController::InFlight().front().placement, "normal_result");
    EXPECT_EQ(o.P().GetInt(PrefKeys::kCurCash), cash + 200);
    EXPECT_EQ(o.P().GetInt(PrefKeys::kEarnXxxSoftCurrency), 200);
    EXPECT_EQ(o.P().GetInt(PopupResult::kResultPaidKey), o.P().GetInt(PrefKeys::kNumberMatchPlayedCount));
    const auto* bar = r.currencyBars->Find("softBar/txtSoftCurrency")->Get<UIText>();
    EXPECT_EQ(bar->text, std::to_string(cash)) << "the bar waits for the coin";
    o.w.Run(1.5);
    EXPECT_EQ(bar->text, std::to_string(cash + 200));

    r.OnClickClose();
    o.w.Run(3);
    EXPECT_EQ(o.P().GetInt(PrefKeys::kCurCash), cash + 200) << "one claim";
}

// A store that refuses the claim's transaction pays nothing and marks nothing; the claim comes
// back and pays on the next tap.
TEST(PopupResultTest, AClaimTheStoreRefusesPaysNothingAndComesBack) {
    testing::LogCatcher quiet;
    World o;
    PopupResult& r = o.Judge(true, 200);
    o.w.Run(kCounted);
    const int32_t cash = o.P().GetInt(PrefKeys::kCurCash);
    ScreenWorld::Tap(&r.btnClose->GetNode());
    o.w.Run(0.5);
    // The claim falls inside a transaction of its own: the store refuses the nested one.
    const bool outer = o.P().Transaction([&](Prefs&) {
        o.w.Run(0.5);
        return true;
    });
    EXPECT_FALSE(outer);
    EXPECT_EQ(o.P().GetInt(PrefKeys::kCurCash), cash);
    EXPECT_EQ(o.P().GetInt(PrefKeys::kEarnXxxSoftCurrency), 0);
    EXPECT_FALSE(r.Paid());
    EXPECT_TRUE(ParabolaController::InFlight().empty());
    EXPECT_TRUE(o.w.Events("source").empty());
    ASSERT_TRUE(r.btnClose->GetNode().ActiveSelf());
    EXPECT_TRUE(r.btnClose->IsInteractable());

    ScreenWorld::Tap(&r.btnClose->GetNode());
    o.w.Run(1);
    EXPECT_EQ(o.P().GetInt(PrefKeys::kCurCash), cash + 200);
    EXPECT_TRUE(r.Paid());
}

// An event match's result pays with the event's source placement and sends the event's multiplier
// attribution.
TEST(PopupResultTest, AnEventMatchPaysAndReportsAsAnEventMatch) {
    testing::LogCatcher quiet;
    World o({0.25, 1});
    o.w.loader->gameMode = GameMode::Event;
    PopupResult& r = o.Judge(true, 200);
    o.w.Run(kCounted);
    ScreenWorld::Tap(&r.btnX3->GetNode());
    o.w.Run(kCounted);
    ScreenWorld::Tap(&r.btnClose->GetNode());
    o.w.Run(1);
    ASSERT_EQ(o.w.Events("source").size(), 1u);
    EXPECT_EQ(ScreenWorld::Param(o.w.Events("source").back(), "placement"), "event_result");
    int eventX3 = 0;
    for (const AttributionEvent& e : o.attribution.events) eventX3 += e.token == kEventX3Token ? 1 : 0;
    EXPECT_EQ(eventX3, 1);
    EXPECT_EQ(o.X3Sent(), 0);
}

// The popup binds its whole layout or refuses: a prefab without the multiply button is no result.
TEST(PopupResultTest, APopupMissingAPartIsRefused) {
    ScreenWorld w;
    Node* whole = w.prefabs.Instantiate("match/popup_result", nullptr);
    ASSERT_NE(whole, nullptr);
    EXPECT_NE(PopupResult::Attach(*whole), nullptr);
    Node* broken = w.prefabs.Instantiate("match/popup_result", nullptr);
    ASSERT_NE(broken, nullptr);
    Node* body = broken->Find("content/body");
    body->DetachChild(body->Find("btnX3"));
    testing::LogCatcher log;
    EXPECT_EQ(PopupResult::Attach(*broken), nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Error, "content/body/btnX3"));
}

// After a finished match the way out reports the result, even through the quit confirmation.
TEST(PopupResultTest, LeavingAfterTheResultLogsItNeverAQuit) {
    testing::LogCatcher quiet;
    for (bool win : {true, false}) {
        SCOPED_TRACE(win ? "win" : "lose");
        World o;
        PopupResult& r = o.Judge(win);
        o.w.Run(kCounted);
        ScreenWorld::Tap(&r.btnClose->GetNode());
        o.w.Run(4);
        GameController::instance->ReturnHome(true);
        const auto ends = o.w.Events("end_match");
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ScreenWorld::Param(ends.front(), "result"), win ? "win" : "lose");
    }
}

}  // namespace
}  // namespace vestara

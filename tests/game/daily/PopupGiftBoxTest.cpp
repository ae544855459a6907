// The gift box in the result of a won match, on the real match screen with a scriptable ad
// network: the meter counts the match score in at 40 points a second, a full meter makes the box
// ready (and starts the meter again), an ad opens it and the claim pays its cash and gems, each in
// its own transaction with the removal of the unclaimed box; an ad without a reward keeps the box
// or the increase offer; a box opened but never claimed is paid once at the next attach; bad
// thresholds and stored meters fall back safely; every button acts once.
#include "game/daily/PopupGiftBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>

#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/ParticleEffect.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "game/ads/IronsourceController.h"
#include "game/common/ParabolaController.h"
#include "game/judging/PopupResult.h"
#include "game/match/ScreenTestSupport.h"
#include "services/FakeAdNetwork.h"
#include "support/LogCatcher.h"

namespace vestara {
namespace {

using testing::ScreenWorld;

constexpr double kIntro = 6;
constexpr double kFrame = ScreenWorld::kFrame;
const GiftBox kBox{1000, 300, 5};

// The match screen with its result popup shown, an ad ready, and a gift box nested in the result
// as the result's prefab nests it.
struct World {
    explicit World(std::optional<GiftBox> values = kBox) {
        w.TutorialDone(true);
        w.Trophies(50);
        w.Open(2381);
        w.remote->giftBox = values;
        services.adNetwork = &network;
        Node* adsNode = w.runtime.CreateNode("IronsourceController");
        w.runtime.KeepAlive(adsNode);
        ads = adsNode->Add<IronsourceController>(services, &w.settings, &w.prefabs);
        w.Run(kIntro);
        w.CloseTaskPopup();
        ads->StartInit();
        w.Run(1.1);
        network.SucceedInit();
        network.unit.Loaded();
        result = w.ui->popupResult;
        PopupResult::Attach(*result);
        result->SetActive(true);
    }

    // The box started on the stored meter (none: the key absent) and the match score; with count,
    // its count started too, as the result's win animation does.
    PopupGiftBox& Box(std::optional<float> stored, float score, bool count = true) {
        if (stored) w.prefs->SetFloat(PopupGiftBox::kScoreGiftKey, *stored);
        node = w.prefabs.Instantiate("daily/popup_gift_box", result->Find("content"));
        EXPECT_NE(node, nullptr);
        box = node ? PopupGiftBox::Attach(*node) : nullptr;
        EXPECT_NE(box, nullptr);
        box->StartGift(score);
        if (count) box->IncreaseScoreGift();
        return *box;
    }
    // A ready box (stored 990, score 100: ready after a quarter second) with its buttons grown.
    PopupGiftBox& ReadyBox() {
        PopupGiftBox& b = Box(990, 100);
        w.Run(1.5);
        EXPECT_TRUE(b.isGift);
        return b;
    }
    // A ready box opened by a rewarded ad, its claim clip played out.
    PopupGiftBox& OpenedBox() {
        PopupGiftBox& b = ReadyBox();
        ScreenWorld::Tap(b.btnOpenGift);
        Reward();
        w.Run(2);
        return b;
    }
    // Runs frames until pred holds (at most seconds); the game time it took.
    double RunUntil(const std::function<bool()>& pred, double seconds = 20) {
        const double start = w.runtime.GetClock().GameTime();
        for (double t = 0; t < seconds && !pred(); t += kFrame) w.runtime.Tick(kFrame);
        return w.runtime.GetClock().GameTime() - start;
    }
    void Reward() {
        network.unit.Displayed();
        network.unit.Rewarded();
        network.unit.Closed();
        w.Run(0.1);
    }
    void NoReward() {
        network.unit.Displayed();
        network.unit.Closed();
        w.Run(IronsourceController::kLateRewardGrace + 0.5);
    }
    int32_t Cash() { return w.prefs->GetInt(PrefKeys::kCurCash); }
    int32_t Gems() { return w.prefs->GetInt(PrefKeys::kCurGem); }
    float Stored() { return w.prefs->GetFloat(PopupGiftBox::kScoreGiftKey, -1); }
    bool Unclaimed() {
        return w.prefs->Has(PopupGiftBox::kUnclaimedSoftKey) || w.prefs->Has(PopupGiftBox::kUnclaimedHardKey) ||
               w.prefs->Has(PopupGiftBox::kUnclaimedPlacementKey);
    }
    static bool Visible(const Node* n) { return n->ActiveInHierarchy() && n->localScale.x > 0; }
    int Prompts(const std::string& placement) {
        int n = 0;
        for (const auto& e : w.Events("ad_reward_prompt")) n += ScreenWorld::Param(e, "placement") == placement;
        return n;
    }
    // The source records of the box's payments, as "type amount placement".
    std::vector<std::string> Sources() {
        std::vector<std::string> out;
        for (const auto& e : w.Events("source"))
            out.push_back(ScreenWorld::Param(e, "type") + " " + ScreenWorld::Param(e, "amount") + " " +
                          ScreenWorld::Param(e, "placement"));
        return out;
    }

    // The services outlive the screen (and the ad controller in it).
    FakeAdNetwork network;
    Services services;
    ScreenWorld w;
    IronsourceController* ads = nullptr;
    Node* result = nullptr;
    Node* node = nullptr;
    PopupGiftBox* box = nullptr;
};

TEST(PopupGiftBoxTest, AFullMeterMakesTheBoxReadyAndStartsTheMeterAgain) {
    World o;
    PopupGiftBox& box = o.Box(700, 450);
    EXPECT_EQ(box.txtScoreGift->text, "700/1000");
    EXPECT_NEAR(box.imgScoreGift->fillAmount, 0.3f, 1e-5f) << "fill = 1 - current / threshold";
    EXPECT_FLOAT_EQ(o.Stored(), 1000) << "the poured score is kept at once, before the count ends";

    o.w.Run(2);
    EXPECT_EQ(box.txtScoreGift->text, "780/1000") << "40 points a second";
    const double took = 2 + o.RunUntil([&] { return !box.isIncrease; });
    EXPECT_NEAR(took, 7.5, 0.03) << "300 points at 40 a second";
    EXPECT_TRUE(box.isGift);
    EXPECT_EQ(box.txtScoreGift->text, "1000/1000") << "stopped at the threshold";
    EXPECT_FLOAT_EQ(box.imgScoreGift->fillAmount, 0);
    EXPECT_FLOAT_EQ(o.Stored(), 0) << "the 150 points over the threshold are lost";
    EXPECT_FALSE(box.objResult->ActiveSelf());
    std::vector<ParticleEffect*> fireworks;
    box.fireWork->GetInChildren(fireworks);
    ASSERT_FALSE(fireworks.empty());
    EXPECT_GT(fireworks.front()->playCount, 0);

    o.w.Run(0.7);
    EXPECT_FLOAT_EQ(box.txtReady->color.a, 1) << "faded in";
    EXPECT_TRUE(World::Visible(box.btnOpenGift));
    EXPECT_NEAR(box.btnOpenGift->localScale.x, PopupGiftBox::kOpenScale, 1e-4f);
    EXPECT_FALSE(box.btnOpenGiftDisable->ActiveSelf());
    EXPECT_FALSE(World::Visible(box.btnContinue));
    EXPECT_TRUE(World::Visible(box.btnNoThanks));
    EXPECT_NEAR(box.btnNoThanks->localScale.x, 1, 1e-4f);
    EXPECT_FALSE(box.btnIncrease->ActiveSelf()) << "a ready box offers no increase";
    EXPECT_EQ(o.Prompts("normal_open_gift"), 1);
}

TEST(PopupGiftBoxTest, ShortOfTheThresholdTheAdPoursTheScoreInOnceMore) {
    World o;
    PopupGiftBox& box = o.Box(100, 300);
    o.RunUntil([&] { return !box.isIncrease; });
    o.w.Run(0.5);
    EXPECT_EQ(box.txtScoreGift->text, "400/1000");
    EXPECT_FALSE(box.isGift);
    EXPECT_FLOAT_EQ(o.Stored(), 400);
    EXPECT_TRUE(World::Visible(box.btnContinue));
    ASSERT_TRUE(World::Visible(box.btnIncrease));
    EXPECT_NEAR(box.btnIncrease->localScale.x, PopupGiftBox::kIncreaseScale, 1e-4f);
    EXPECT_EQ(box.txtIncrease->text, "+300");
    EXPECT_EQ(o.Prompts("normal_increase_gift"), 1);

    ScreenWorld::Tap(box.btnIncrease);
    ASSERT_EQ(o.network.unit.shows.size(), 1u);
    EXPECT_EQ(o.network.unit.shows.back(), "Increase_Gift");
    EXPECT_EQ(o.ads->rewardedPlacementName, RewardedPlacementName::IncreaseGift);
    o.Reward();
    EXPECT_FLOAT_EQ(o.Stored(), 700) << "the ad's points are kept at once";
    o.RunUntil([&] { return !box.isIncrease; });
    o.w.Run(0.5);
    EXPECT_EQ(box.txtScoreGift->text, "700/1000");
    EXPECT_FLOAT_EQ(o.Stored(), 700);
    EXPECT_FALSE(box.btnIncrease->ActiveSelf()) << "once per match";
    EXPECT_FALSE(box.btnIncreaseDisable->ActiveSelf());
    EXPECT_TRUE(World::Visible(box.btnContinue));
}

TEST(PopupGiftBoxTest, TheIncreaseCanFillTheMeter) {
    World o;
    PopupGiftBox& box = o.Box(500, 300);
    o.RunUntil([&] { return !box.isIncrease; });
    o.w.Run(0.5);
    ScreenWorld::Tap(box.btnIncrease);
    o.Reward();
    o.RunUntil([&] { return !box.isIncrease; });
    EXPECT_TRUE(box.isGift);
    EXPECT_EQ(box.txtScoreGift->text, "1000/1000");
    EXPECT_FLOAT_EQ(o.Stored(), 0);
}

// The claim pays what the box holds, each currency in its own payment with the removal of its
// unclaimed amount; a currency of 0 or less pays nothing and its block is hidden.
TEST(PopupGiftBoxTest, TheClaimPaysTheBoxesCashAndGems) {
    struct Case {
        const char* name;
        GiftBox values;
        bool event;
        std::vector<std::string> sources;
        const char* cashText;  // null: the block is hidden
        const char* gemText;
    };
    const Case cases[] = {
        {"cash and gems", {1000, 300, 5}, false, {"cash 300 normal_open_gift", "gem 5 normal_open_gift"}, "+300 cash", "+5 gems"},
        {"no gems", {1000, 300, 0}, false, {"cash 300 normal_open_gift"}, "+300 cash", nullptr},
        {"negative cash pays none", {1000, -20, 7}, false, {"gem 7 normal_open_gift"}, nullptr, "+7 gems"},
        {"an event match", {1000, 300, 5}, true, {"cash 300 event_open_gift", "gem 5 event_open_gift"}, "+300 cash", "+5 gems"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World o(c.values);
        if (c.event) o.w.loader->gameMode = GameMode::Event;
        const int32_t cash = o.Cash(), gems = o.Gems();
        PopupGiftBox& box = o.OpenedBox();
        EXPECT_EQ(o.network.unit.shows.back(), "Open_Gift");
        EXPECT_EQ(o.ads->rewardedPlacementName, RewardedPlacementName::OpenGift);
        EXPECT_FALSE(box.txtScoreGift->GetNode().ActiveSelf());
        EXPECT_FALSE(box.txtReady->GetNode().ActiveSelf());
        EXPECT_FALSE(box.btnNoThanks->ActiveSelf());
        EXPECT_FALSE(box.btnOpenGift->ActiveSelf());
        EXPECT_FALSE(box.btnOpenGiftDisable->ActiveSelf());
        EXPECT_EQ(box.objCash->ActiveSelf(), c.cashText != nullptr);
        EXPECT_EQ(box.objGem->ActiveSelf(), c.gemText != nullptr);
        if (c.cashText) {
            EXPECT_EQ(box.txtCash->text, c.cashText);
        }
        if (c.gemText) {
            EXPECT_EQ(box.txtGem->text, c.gemText);
        }
        if (!c.cashText || !c.gemText) {
            EXPECT_FLOAT_EQ((c.cashText ? box.objCash : box.objGem)->Rect().anchoredPosition.x, 0) << "one block in the middle";
        }
        EXPECT_EQ(o.Cash(), cash) << "nothing is paid before the claim";
        EXPECT_TRUE(o.Unclaimed()) << "the opened box is kept until it is paid";
        ASSERT_TRUE(World::Visible(box.btnClaim)) << "the claim clip shows the claim button";

        ScreenWorld::Tap(box.btnClaim);
        EXPECT_FALSE(box.btnClaim->ActiveSelf());
        o.w.Run(0.1);
        EXPECT_EQ(o.Cash(), cash) << "paid 0.2 s after the tap";
        o.w.Run(0.15);
        EXPECT_EQ(o.Cash(), cash + std::max(0, c.values.rewardSoftCurrency));
        EXPECT_EQ(o.Gems(), gems + std::max(0, c.values.rewardHardCurrency));
        EXPECT_EQ(o.Sources(), c.sources);
        EXPECT_EQ(ParabolaController::InFlight().size(), c.sources.size()) << "one coin per payment";
        EXPECT_FALSE(o.Unclaimed());
        EXPECT_EQ(o.w.Played("claim_gem"), 1u);

        // Nothing pays twice: neither the box again nor the next attach.
        box.OnClaim();
        EXPECT_TRUE(PopupGiftBox::PayUnclaimed(o.w.runtime));
        o.w.Run(2);
        EXPECT_EQ(o.Cash(), cash + std::max(0, c.values.rewardSoftCurrency));
        EXPECT_EQ(o.Sources().size(), c.sources.size());
    }
}

// The ad granted the box, then the app died before the claim: the store holds the opened box, and
// the next gift box attached (the next result) pays it, once; a kill between the cash and the gem
// payment leaves only the gems to pay.
TEST(PopupGiftBoxTest, ABoxOpenedButNeverClaimedIsPaidOnceLater) {
    World o;
    const int32_t cash = o.Cash(), gems = o.Gems();
    o.OpenedBox();
    EXPECT_EQ(o.w.prefs->GetInt(PopupGiftBox::kUnclaimedSoftKey), 300);
    EXPECT_EQ(o.w.prefs->GetInt(PopupGiftBox::kUnclaimedHardKey), 5);
    EXPECT_EQ(o.w.prefs->GetString(PopupGiftBox::kUnclaimedPlacementKey), "normal_open_gift");

    // The scene goes (as in a kill, only the store is left) and the next match's result comes.
    o.w.runtime.GetScenes().Load("GamePlay");
    o.w.Run(1);
    o.w.ui = UIController::instance;
    ASSERT_NE(o.w.ui, nullptr);
    o.result = o.w.ui->popupResult;
    Node* next = o.w.prefabs.Instantiate("daily/popup_gift_box", o.result->Find("content"));
    ASSERT_NE(PopupGiftBox::Attach(*next), nullptr);
    EXPECT_EQ(o.Cash(), cash + 300);
    EXPECT_EQ(o.Gems(), gems + 5);
    EXPECT_EQ(o.Sources(), (std::vector<std::string>{"cash 300 normal_open_gift", "gem 5 normal_open_gift"}));
    EXPECT_FALSE(o.Unclaimed());
    EXPECT_TRUE(PopupGiftBox::PayUnclaimed(o.w.runtime));
    EXPECT_EQ(o.Cash(), cash + 300) << "paid once";

    // Killed after the cash payment's commit: the gems and the placement are left.
    o.w.prefs->SetInt(PopupGiftBox::kUnclaimedHardKey, 5);
    o.w.prefs->SetString(PopupGiftBox::kUnclaimedPlacementKey, "event_open_gift");
    EXPECT_TRUE(PopupGiftBox::PayUnclaimed(o.w.runtime));
    EXPECT_EQ(o.Cash(), cash + 300);
    EXPECT_EQ(o.Gems(), gems + 10);
    EXPECT_EQ(o.Sources().back(), "gem 5 event_open_gift");
    EXPECT_FALSE(o.Unclaimed());
}

TEST(PopupGiftBoxTest, BadUnclaimedValuesAreRemovedWithoutPaying) {
    testing::LogCatcher log;
    World o;
    const int32_t cash = o.Cash();
    o.w.prefs->SetInt(PopupGiftBox::kUnclaimedSoftKey, -40);
    o.w.prefs->SetString(PopupGiftBox::kUnclaimedHardKey, "lots");
    o.w.prefs->SetString(PopupGiftBox::kUnclaimedPlacementKey, "somewhere");
    EXPECT_TRUE(PopupGiftBox::PayUnclaimed(o.w.runtime));
    EXPECT_EQ(o.Cash(), cash);
    EXPECT_FALSE(o.Unclaimed());
    EXPECT_EQ(log.Count(LogLevel::Warn, "holds no"), 2u);
}

// The open ad ended without a reward (closed early, failed, or none was ready): the box stays
// ready and its open button comes back; the next tap shows an ad again.
TEST(PopupGiftBoxTest, AnOpenAdWithoutARewardKeepsTheBox) {
    const std::pair<const char*, std::function<void(World&)>> endings[] = {
        {"closed before the reward", [](World& o) { o.NoReward(); }},
        {"display failed",
         [](World& o) {
             o.network.unit.DisplayFailed();
             o.w.Run(0.1);
         }},
    };
    for (const auto& [name, end] : endings) {
        SCOPED_TRACE(name);
        World o;
        PopupGiftBox& box = o.ReadyBox();
        ScreenWorld::Tap(box.btnOpenGift);
        ASSERT_EQ(o.network.unit.shows.size(), 1u);
        EXPECT_FALSE(box.isGift);
        EXPECT_FALSE(box.btnOpenGift->ActiveSelf());
        end(o);
        EXPECT_TRUE(box.isGift) << "still ready";
        EXPECT_TRUE(box.btnOpenGiftDisable->ActiveSelf()) << "no ad is loaded yet";
        EXPECT_FALSE(o.Unclaimed());
        o.network.unit.Loaded();
        EXPECT_TRUE(World::Visible(box.btnOpenGift)) << "an ad loaded: the open button is back";
        EXPECT_FALSE(box.btnOpenGiftDisable->ActiveSelf());
        ScreenWorld::Tap(box.btnOpenGift);
        EXPECT_EQ(o.network.unit.shows.size(), 2u);
        o.Reward();
        EXPECT_EQ(box.PendingSoft(), 300);
        EXPECT_TRUE(o.Unclaimed());
    }
}

TEST(PopupGiftBoxTest, WithoutAReadyAdTheOpenTwinStandsInUntilOneLoads) {
    World o;
    o.network.unit.ready = false;
    PopupGiftBox& box = o.ReadyBox();
    EXPECT_TRUE(World::Visible(box.btnOpenGiftDisable));
    EXPECT_NEAR(box.btnOpenGiftDisable->localScale.x, PopupGiftBox::kOpenScale, 1e-4f);
    EXPECT_FALSE(box.btnOpenGift->ActiveSelf());
    EXPECT_EQ(o.Prompts("normal_open_gift"), 0);
    o.network.unit.Loaded();
    EXPECT_TRUE(World::Visible(box.btnOpenGift));
    EXPECT_FALSE(box.btnOpenGiftDisable->ActiveSelf());
    EXPECT_EQ(o.Prompts("normal_open_gift"), 1);
}

// Short of the threshold the increase twin stands in, and an ad loading later changes nothing.
TEST(PopupGiftBoxTest, WithoutAReadyAdTheIncreaseTwinStandsIn) {
    World o;
    o.network.unit.ready = false;
    PopupGiftBox& box = o.Box(100, 300);
    o.RunUntil([&] { return !box.isIncrease; });
    o.w.Run(0.5);
    EXPECT_TRUE(World::Visible(box.btnIncreaseDisable));
    EXPECT_EQ(box.txtIncreaseDisable->text, "+300");
    EXPECT_FALSE(box.btnIncrease->ActiveSelf());
    o.network.unit.Loaded();
    EXPECT_FALSE(box.btnIncrease->ActiveSelf());
    EXPECT_FALSE(box.btnOpenGift->ActiveSelf());
    EXPECT_FALSE(box.btnOpenGiftDisable->ActiveSelf());
}

TEST(PopupGiftBoxTest, AnIncreaseAdWithoutARewardGivesTheOfferBack) {
    World o;
    PopupGiftBox& box = o.Box(100, 300);
    o.RunUntil([&] { return !box.isIncrease; });
    o.w.Run(0.5);
    ScreenWorld::Tap(box.btnIncrease);
    EXPECT_TRUE(box.isAddIncrease);
    o.NoReward();
    EXPECT_FALSE(box.isAddIncrease);
    EXPECT_TRUE(box.btnIncreaseDisable->ActiveSelf()) << "offered again (no ad is loaded yet)";
    EXPECT_FLOAT_EQ(o.Stored(), 400);
    o.network.unit.Loaded();
    Input& input = o.w.runtime.GetInput();
    input.QueuePointerDown(box.btnIncreaseDisable->ScreenCentre());
    input.QueuePointerUp(box.btnIncreaseDisable->ScreenCentre());
    o.w.Run(0.5);
    EXPECT_EQ(o.network.unit.shows.size(), 1u) << "a tap on the disabled twin starts no ad";
}

// A threshold of 0 or less, or none at all, means no gift box: nothing divides by it, no win makes
// a box, the box stays hidden and the stored meter is left alone.
TEST(PopupGiftBoxTest, NoThresholdMeansNoGiftBox) {
    testing::LogCatcher log;
    const std::pair<const char*, std::optional<GiftBox>> cases[] = {
        {"threshold 0", GiftBox{0, 300, 5}},
        {"negative threshold", GiftBox{-100, 300, 5}},
        {"no gift box values", std::nullopt},
    };
    for (const auto& [name, values] : cases) {
        SCOPED_TRACE(name);
        World o(values);
        PopupGiftBox& box = o.Box(250, 450);
        o.w.Run(2);
        EXPECT_FALSE(box.HasGiftBox());
        EXPECT_FALSE(box.GetNode().ActiveSelf());
        EXPECT_FALSE(box.isGift);
        EXPECT_FALSE(box.isIncrease);
        EXPECT_FLOAT_EQ(o.Stored(), 250);
        EXPECT_EQ(o.w.Events("ad_reward_prompt").size(), 0u);
        box.OnWatchAdOpenGift();
        box.OnWatchAdIncreaseGift();
        EXPECT_TRUE(o.network.unit.shows.empty());
    }
    EXPECT_GE(log.Count(LogLevel::Warn, "no gift box"), 3u);
}

// A stored meter that no match could have left reads as a safe value.
TEST(PopupGiftBoxTest, ABadStoredMeterReadsSafely) {
    testing::LogCatcher log;
    struct Case {
        const char* name;
        std::function<void(Prefs&)> store;
        float expected;
        bool logged;
    };
    const char* key = PopupGiftBox::kScoreGiftKey;
    const Case cases[] = {
        {"absent", [](Prefs&) {}, 0, false},
        {"a meter value", [key](Prefs& p) { p.SetFloat(key, 250.5f); }, 250.5f, false},
        {"negative", [key](Prefs& p) { p.SetFloat(key, -40); }, 0, true},
        {"infinite", [key](Prefs& p) { p.SetFloat(key, std::numeric_limits<float>::infinity()); }, 0, true},
        {"huge", [key](Prefs& p) { p.SetFloat(key, 1e30f); }, 1000, true},
        {"above the threshold", [key](Prefs& p) { p.SetFloat(key, 1200); }, 1000, true},
        {"a whole number", [key](Prefs& p) { p.SetInt(key, 300); }, 300, true},
        {"text", [key](Prefs& p) { p.SetString(key, "full"); }, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto prefs = Prefs::Open(":memory:");
        c.store(*prefs);
        const size_t before = log.Count(LogLevel::Warn, PopupGiftBox::kScoreGiftKey);
        const float read = PopupGiftBox::StoredScoreGift(*prefs, 1000);
        EXPECT_TRUE(std::isfinite(read));
        EXPECT_FLOAT_EQ(read, c.expected);
        EXPECT_EQ(log.Count(LogLevel::Warn, PopupGiftBox::kScoreGiftKey) > before, c.logged);
    }
}

// A full stored meter (a lowered threshold) makes the next win's box ready at once; a score that
// is not a number pours nothing.
TEST(PopupGiftBoxTest, AFullStoredMeterIsReadyAtOnce) {
    testing::LogCatcher quiet;
    World o;
    PopupGiftBox& box = o.Box(1500, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(box.txtScoreGift->text, "1000/1000");
    o.w.Run(0.1);
    EXPECT_TRUE(box.isGift);
    EXPECT_FLOAT_EQ(o.Stored(), 0);
}

TEST(PopupGiftBoxTest, ContinueAndNoThanksHideTheResult) {
    for (bool ready : {false, true}) {
        SCOPED_TRACE(ready ? "no thanks" : "continue");
        World o;
        PopupGiftBox& box = ready ? o.ReadyBox() : o.Box(100, 300);
        o.RunUntil([&] { return !box.isIncrease; });
        o.w.Run(1);
        ScreenWorld::Tap(ready ? box.btnNoThanks : box.btnContinue);
        o.w.Run(1);  // the result's closing
        EXPECT_FALSE(o.result->ActiveSelf());
        EXPECT_FLOAT_EQ(o.Stored(), ready ? 0 : 400) << "a ready box left unopened is lost, by design";
    }
}

// ---- every button acts once ------------------------------------------------------------------------

using Tally = std::map<std::string, int64_t>;

struct Row {
    const char* name;
    std::function<Node*(World&)> arrange;  // brings the button on screen and returns it
    std::function<void(World&)> finish;    // finishes what the taps started (an ad's reward)
};

Tally Count(World& o) {
    return Tally{{"ads shown", static_cast<int64_t>(o.network.unit.shows.size())},
                 {"cash", o.Cash()},
                 {"gems", o.Gems()},
                 {"sources", static_cast<int64_t>(o.Sources().size())},
                 {"meter", std::lround(o.Stored())},
                 {"result shown", o.result->ActiveSelf() ? 1 : 0},
                 {"unclaimed", o.w.prefs->GetInt(PopupGiftBox::kUnclaimedSoftKey)}};
}

const Row kRows[] = {
    {"open", [](World& o) { return o.ReadyBox().btnOpenGift; }, [](World& o) { o.Reward(); }},
    {"increase",
     [](World& o) {
         PopupGiftBox& box = o.Box(100, 300);
         o.RunUntil([&] { return !box.isIncrease; });
         o.w.Run(1);
         return box.btnIncrease;
     },
     [](World& o) {
         o.Reward();
         o.w.Run(10);
     }},
    {"claim", [](World& o) { return o.OpenedBox().btnClaim; }, [](World& o) { o.w.Run(2); }},
    {"continue",
     [](World& o) {
         PopupGiftBox& box = o.Box(100, 300);
         o.RunUntil([&] { return !box.isIncrease; });
         o.w.Run(1);
         return box.btnContinue;
     },
     {}},
    {"no thanks",
     [](World& o) {
         PopupGiftBox& box = o.ReadyBox();
         o.w.Run(1);
         return box.btnNoThanks;
     },
     {}},
};

using Taps = ScreenWorld::Taps;

std::pair<Tally, Tally> Play(const Row& row, Taps taps) {
    World o;
    Node* button = row.arrange(o);
    const Tally before = Count(o);
    o.w.TapThrough(button, taps);
    o.w.Run(0.5);
    if (row.finish) row.finish(o);
    return {before, Count(o)};
}

TEST(PopupGiftBoxTest, EveryButtonActsOnce) {
    testing::LogCatcher quiet;
    testing::ExpectActsOnce(kRows, Play);
}

TEST(PopupGiftBoxTest, AttachRefusesABoxWithAMissingPart) {
    testing::LogCatcher log;
    World o;
    Node* node = o.w.prefabs.Instantiate("daily/popup_gift_box", o.result->Find("content"));
    ASSERT_NE(node, nullptr);
    node->Find("btnClaim")->SetName("btnClaimed");
    EXPECT_EQ(PopupGiftBox::Attach(*node), nullptr);
    EXPECT_GE(log.Count(LogLevel::Error, "btnClaim"), 1u);
}

}  // namespace
}  // namespace vestara

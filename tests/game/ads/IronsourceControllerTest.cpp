/*
 * Plays the ad network's part against IronsourceController and checks what comes out: callbacks,
 * analytics events, stored prefs and attribution records. The fixture builds the kept nodes the
 * controller works with; Start takes it through a successful init, Ready reports a loaded ad, and
 * the tests then call Displayed, Rewarded, Closed and the like on network.unit in the order under
 * test. Waits and back-offs are stepped through with RunFor, never slept. The placement and state
 * names are also checked without the fixture, and the last two tests cover LoadingAdPanel on a
 * bare runtime.
 */
#include "game/ads/IronsourceController.h"

#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "game/ads/LoadingAdPanel.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/attribution/AdjustManager.h"
#include "game/attribution/AppsFlyerAdsTrackingEvent.h"
#include "game/config/FirebaseController.h"
#include "game/content/LoadDataController.h"
#include "game/shell/GameManager.h"
#include "io/Prefs.h"
#include "io/Settings.h"
#include "services/FakeAdNetwork.h"
#include "services/FakeAnalytics.h"
#include "services/FakeAttribution.h"

namespace vestara {
namespace {

constexpr double kFrame = 1.0 / 60;

std::string Text(const FakeAnalytics::Event* e, const std::string& name) { return FakeAnalytics::ParamText(e, name); }

// Keeps the order of the parameters, so the tests also pin the order in which they are sent. A
// null event gives an empty list, so a missing event fails the comparison instead of crashing.
std::vector<std::string> Names(const FakeAnalytics::Event* e) {
    std::vector<std::string> names;
    if (e)
        for (const auto& p : e->params) names.push_back(p.name);
    return names;
}

// One launch with the ad controller on the scriptable network; MainMenu and GamePlay scenes.
class IronsourceTest : public ::testing::Test {
protected:
    IronsourceTest() {
        // Each test has a store of its own in memory, so a key set by one test never reaches the
        // next.
        prefs = Prefs::Open(":memory:");
        runtime.prefs = prefs.get();
        // The scenes build nothing. What counts is which of them is current, since that decides
        // whether a hire-item prompt carries topic_value.
        runtime.GetScenes().Register(0, "MainMenu", [](Node&) {});
        runtime.GetScenes().Register(1, "GamePlay", [](Node&) {});
        runtime.GetScenes().Load(0);
        runtime.Tick(kFrame);
        services.analytics = &analytics;
        services.adNetwork = &network;
        services.attribution = &attribution;
        services.adRevenue = &adRevenue;
        settings = Settings::FromJsonText(
            R"({"ad_app_key":"a1b2c3d4e","ad_rewarded_unit_id":"abcdefgh12345678",
                "attribution_event_token_ad_reward_impression":"adr001",
                "attribution_event_token_d0_ad_reward_1imps":"d0r001"})");
        firebase = Kept("FirebaseController")->Add<FirebaseController>(Services{}, settings);
        channel = Kept("LogTrackingEvent")->Add<LogTrackingEvent>(&analytics);
        // Content loader and profile without their start-up work.
        Node* loaderNode = Kept("LoadDataController");
        // Switched off before the component is added. The other way round the component would come
        // up on an active node and its start-up work could run.
        loaderNode->SetActive(false);
        loader = loaderNode->Add<LoadDataController>();
        Node* profileNode = Kept("GameManager");
        profileNode->SetActive(false);
        profile = profileNode->Add<GameManager>();
        // These two values come back in the events as topic_value and item.
        profile->currentTopic = "beach_party";
        profile->currentItemID = "dress_12";
        adjust = Kept("AdjustManager")->Add<AdjustManager>(services, &settings);
        Kept("AppsFlyerAdsTrackingEvent")->Add<AppsFlyerAdsTrackingEvent>(services);
        ads = Kept("IronsourceController")->Add<IronsourceController>(services, &settings, nullptr);
        runtime.Tick(kFrame);
    }

    // Tests change scene half way while the fixture holds raw pointers to the components, so the
    // nodes are marked to survive a scene load.
    Node* Kept(const char* name) {
        Node* node = runtime.CreateNode(name);
        runtime.KeepAlive(node);
        return node;
    }

    // Start-up through to a started network with the rewarded object made.
    void Start() {
        // 1.05 s carries the clock just past the one-second wait before the network is
        // initialised. A failing ASSERT in here leaves only this helper, not the test that called
        // it, so the test would run on.
        ads->StartInit();
        runtime.RunFor(1.05);
        ASSERT_EQ(network.inits, 1);
        network.SucceedInit();
        ASSERT_NE(ads->rewardedAd, nullptr);
    }

    // Needs a network whose init has succeeded, because the rewarded object that listens for the
    // load is made then. It can be called again for each further ad in the same test.
    void Ready() {
        network.unit.Loaded({"rewarded_video", "house_ads", "Rewarded Video", "", 0.0004});
    }

    // A frame follows the load, as in the constructor, so that the new scene is in place when the
    // test goes on.
    void Scene(const char* name) {
        runtime.GetScenes().Load(name);
        runtime.Tick(kFrame);
    }

    // Declared before the runtime, so it is destroyed after it and the runtime's raw pointer to
    // the store stays valid to the end.
    std::unique_ptr<Prefs> prefs;
    Runtime runtime;
    FakeAnalytics analytics;
    FakeAdNetwork network;
    FakeAttribution attribution;
    FakeAdRevenue adRevenue;
    Services services;
    Settings settings;
    FirebaseController* firebase = nullptr;
    LogTrackingEvent* channel = nullptr;
    LoadDataController* loader = nullptr;
    GameManager* profile = nullptr;
    AdjustManager* adjust = nullptr;
    IronsourceController* ads = nullptr;
};

TEST_F(IronsourceTest, StartUpUsesTheStoredKeyThenTheBuiltInOneAndLoadsOnceStarted) {
    // Differs from the a1b2c3d4e in the settings, so the appKey check below shows which of the two
    // was used.
    prefs->SetString(IronsourceController::kAdsKey, "0f0f0f0f0");
    ads->StartInit();
    // The second call must not begin a second countdown: inits is still 1 once the wait is over.
    ads->StartInit();
    runtime.RunFor(0.9);
    EXPECT_EQ(network.inits, 0) << "the start waits a second";
    runtime.RunFor(0.2);
    EXPECT_EQ(network.inits, 1);
    EXPECT_EQ(network.appKey, "0f0f0f0f0");
    EXPECT_FALSE(ads->RewardedVideoAvailable());
    // SucceedInit has not been called yet, so neither the validation nor pauseGame depends on the
    // network's answer.
    runtime.RunFor(1.1);
    EXPECT_EQ(network.validations, 1);
    EXPECT_TRUE(network.pauseGame);
    network.SucceedInit();
    EXPECT_EQ(network.unit.unitId, "abcdefgh12345678");
    // Nobody asked for this load: the success of the init is enough to start it.
    EXPECT_EQ(network.unit.loads, 1);
    Ready();
    EXPECT_TRUE(ads->RewardedVideoAvailable());
    EXPECT_EQ(Text(analytics.Last("ad_request"), "is_load"), "1");
    EXPECT_EQ(Names(analytics.Last("ad_request")),
              (std::vector<std::string>{"ad_format", "ad_platform", "ad_source", "ad_unit_name", "is_load", "load_time"}));
}

TEST_F(IronsourceTest, LoadFailuresBackOffUpTo64SecondsAndASuccessResetsTheSequence) {
    Start();
    // The wait in seconds is 2 to the power of the failure's number, held at 64. Failure 1 gives
    // 2, failure 6 gives 64, and failures 7 and 8 stay at 64 instead of going on to 128 and 256.
    const std::vector<float> expected{2, 4, 8, 16, 32, 64, 64, 64};
    for (size_t i = 0; i < expected.size(); ++i) {
        // Taken before the failure, so that each pass can show exactly one new load.
        int loads = network.unit.loads;
        network.unit.LoadFailed();
        ASSERT_TRUE(ads->PendingRetry());
        EXPECT_EQ(*ads->PendingRetry(), expected[i]) << "failure " << i + 1;
        // The two runs bracket the deadline. After failure 3 the clock stops at 7.9 s, where no
        // load may have happened, and then at 8.05 s, where there must be one.
        runtime.RunFor(expected[i] - 0.1);
        EXPECT_EQ(network.unit.loads, loads) << "too early after failure " << i + 1;
        runtime.RunFor(0.15);
        EXPECT_EQ(network.unit.loads, loads + 1) << "failure " << i + 1;
    }
    // A failed load has no ad to describe, so ad_source and ad_unit_name are absent here, while
    // the successful load in the start-up test carries both.
    EXPECT_EQ(Names(analytics.Last("ad_request")),
              (std::vector<std::string>{"ad_format", "ad_platform", "is_load", "load_time"}));
    EXPECT_EQ(Text(analytics.Last("ad_request"), "is_load"), "0");
    Ready();
    EXPECT_EQ(ads->retryRewardedAttempt, 0);
    network.unit.ready = false;
    network.unit.LoadFailed();
    // With the attempt count back at 0 the next failure waits 2 s again, not 64.
    EXPECT_EQ(*ads->PendingRetry(), 2.f);
}

TEST_F(IronsourceTest, AShownAdRewardsOnceAndARewardAfterTheCloseStillRunsWithQuitLogged) {
    Start();
    Ready();
    Scene("GamePlay");
    int rewards = 0;
    // Set to a known value, so that the mute during the ad and the return to 1 after the close can
    // both be seen.
    runtime.GetAudio().SetMusicVolume(1);
    ads->ShowRewardedAd(RewardedState::Normal_Hire_Item, RewardedPlacementName::HireItem, [&] { ++rewards; });
    EXPECT_EQ(network.unit.shows, std::vector<std::string>{"Normal_Hire_Item"});
    EXPECT_EQ(runtime.GetAudio().MusicVolume(), 0.f);
    network.unit.Displayed();
    network.unit.Closed();
    EXPECT_EQ(runtime.GetAudio().MusicVolume(), 1.f);
    // The event is logged at the close. No reward has come by then, so end_type is "quit" even
    // though the reward follows.
    const auto* complete = analytics.Last("ad_complete");
    EXPECT_EQ(Text(complete, "end_type"), "quit");
    EXPECT_EQ(Names(complete), (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "ad_format",
                                                         "placement", "ad_duration", "end_type", "topic_value", "item"}));
    // The network is shown the state's name, Normal_Hire_Item, but analytics gets the placement's
    // own name, which depends on the game mode.
    EXPECT_EQ(Text(complete, "placement"), "hire_item_normal");
    EXPECT_EQ(rewards, 0);
    // The network may report a reward after the close and may repeat it. The first report must
    // still pay, and the second must not pay again.
    network.unit.Rewarded();
    network.unit.Rewarded();
    EXPECT_EQ(rewards, 1) << "the callback runs once";
    EXPECT_TRUE(ads->isReceiveReward);
}

TEST_F(IronsourceTest, EndedWithoutRewardIsReportedForNoAdAFailedDisplayAndAnEarlyClose) {
    Start();
    Node* screen = runtime.CreateNode("screen");
    // The callbacks are tied to this component: they run only while it lives, as the next test
    // shows.
    auto* owner = screen->Add<Component>();
    int rewards = 0, without = 0;
    // Both counters run on through the whole test. Six shows end as four without reward and two
    // with one, so each show is answered exactly once.
    auto show = [&] {
        ads->ShowRewardedAd(RewardedState::More_Spin, RewardedPlacementName::Spin, *owner, [&] { ++rewards; },
                            [&] { ++without; });
    };
    // With no ad loaded the answer comes inside the call, without a frame passing, and the network
    // is not asked to show anything.
    show();
    EXPECT_EQ(without, 1) << "no ad ready";
    EXPECT_TRUE(network.unit.shows.empty());

    Ready();
    show();
    // A display that fails is still logged as an ad_impression, told apart by is_show being 0.
    network.unit.DisplayFailed({"rewarded_video", "house_ads", "Rewarded Video", "", 0.0004});
    EXPECT_EQ(without, 2) << "display failed";
    EXPECT_EQ(Text(analytics.Last("ad_impression"), "is_show"), "0");

    Ready();
    show();
    network.unit.Displayed();
    // A close without a reward only opens the grace period. The asker is told after
    // kLateRewardGrace has passed, since a reward may still arrive in that time.
    network.unit.Closed();
    EXPECT_EQ(without, 2) << "a late reward is still waited for";
    runtime.RunFor(IronsourceController::kLateRewardGrace + 0.1);
    EXPECT_EQ(without, 3) << "closed before the reward";

    Ready();
    show();
    network.unit.Rewarded();
    network.unit.Closed();
    // Running past the grace period shows that a close after a reward leaves no countdown behind
    // that would report a second ending.
    runtime.RunFor(IronsourceController::kLateRewardGrace + 0.1);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(without, 3) << "a rewarded ad is not reported as ended without reward";

    // Another ad asked for while the last one's late reward is still awaited: the first asker hears
    // at once that none comes, and only once.
    Ready();
    show();
    network.unit.Displayed();
    network.unit.Closed();
    // No time has passed since the close, so the grace period of the first ad is still open when
    // the next one is asked for.
    Ready();
    show();
    EXPECT_EQ(without, 4) << "the earlier ad ended without its reward";
    network.unit.Rewarded();
    network.unit.Closed();
    // The grace period of the earlier ad would have run out by now. The count staying at 4 shows
    // that its asker is not told twice.
    runtime.RunFor(IronsourceController::kLateRewardGrace + 0.1);
    EXPECT_EQ(rewards, 2);
    EXPECT_EQ(without, 4);
}

TEST_F(IronsourceTest, ARewardForAScreenThatIsGoneTouchesNothing) {
    Start();
    Ready();
    Node* screen = runtime.CreateNode("screen");
    auto* owner = screen->Add<Component>();
    // Stands for state owned by the screen, kept on the heap so that it can really be gone when
    // the reward comes.
    bool* freed = new bool(false);
    ads->ShowRewardedAd(RewardedState::Open_Gift, RewardedPlacementName::OpenGift, *owner, [freed] { *freed = true; },
                        nullptr);
    delete freed;  // the screen's state goes with it
    runtime.DestroyImmediate(screen);
    network.unit.Displayed();
    network.unit.Rewarded();  // must not run the callback (it would write freed memory under a sanitizer)
    network.unit.Closed();
    // Only the callback is dropped with its owner. The reward itself is still recorded, and the
    // stored callback is cleared.
    EXPECT_TRUE(ads->isReceiveReward);
    EXPECT_EQ(ads->OnUserRewarded, nullptr);
}

TEST_F(IronsourceTest, PlacementNamesFollowTheGameMode) {
    // Of the placements listed, XCash and HireItem have names that depend on the mode, while Spin
    // keeps "spin" in event mode. A mode or placement outside the enum gives "null" rather than an
    // empty or stale name.
    struct Case {
        RewardedPlacementName placement;
        GameMode mode;
        std::string name;
    } cases[] = {
        {RewardedPlacementName::XCash, GameMode::Normal, "normal_x3_cash"},
        {RewardedPlacementName::XCash, GameMode::Event, "event_x3_cash"},
        {RewardedPlacementName::XCash, static_cast<GameMode>(7), "null"},
        {RewardedPlacementName::HireItem, GameMode::Event, "hire_item_event"},
        {RewardedPlacementName::Spin, GameMode::Event, "spin"},
        {RewardedPlacementName::UnlockAvatar, GameMode::Normal, "unlock_avatar"},
        {static_cast<RewardedPlacementName>(99), GameMode::Normal, "null"},
    };
    for (const auto& c : cases) {
        // The name function is static and takes no mode. It follows the loader's gameMode, so the
        // mode has to be set there before each call.
        loader->gameMode = c.mode;
        EXPECT_EQ(IronsourceController::GetRewardedPlacementName(c.placement), c.name)
            << static_cast<int>(c.placement) << " in mode " << static_cast<int>(c.mode);
    }
    EXPECT_EQ(RewardedStateName(RewardedState::Unlocl_Event), "Unlocl_Event");
    // The states run from 0 to 15, so 16 is the first value past the end.
    EXPECT_EQ(RewardedStateName(static_cast<RewardedState>(16)), "null");
}

TEST(RewardedNames, EveryNameReadsBackAsItsValueAndNothingElseDoes) {
    // The bounds here and below are the numbers of names in the two enums. They must grow with the
    // enums, or a new name goes unchecked.
    for (int i = 0; i < 16; ++i) {
        auto state = static_cast<RewardedState>(i);
        EXPECT_EQ(RewardedStateFromName(RewardedStateName(state)), state) << i;
    }
    for (int i = 0; i < 22; ++i) {
        auto placement = static_cast<RewardedPlacementName>(i);
        EXPECT_EQ(RewardedPlacementNameFromText(RewardedPlacementNameText(placement)), placement) << i;
    }
    // "null" is what the naming functions return for an unknown value, so it must not read back as
    // a name. The others differ from real names by letter case, spelling or a trailing space: only
    // an exact match counts.
    for (const char* other : {"null", "", "x_cash", "Unlock_Event", "XCash "}) {
        EXPECT_EQ(RewardedStateFromName(other), std::nullopt) << other;
        EXPECT_EQ(RewardedPlacementNameFromText(other), std::nullopt) << other;
    }
    EXPECT_EQ(RewardedStateFromName("Unlocl_Event"), RewardedState::Unlocl_Event) << "spelled as the game spells it";
}

TEST_F(IronsourceTest, SmallRevenuesGatherUntilTheyReachValueExceeds) {
    Start();
    ImpressionData data;
    data.adNetwork = "house_ads";
    data.mediationAdUnitName = "Rewarded Video";
    // Two impressions add up to 0.0008, which stays in the store. The third makes 0.0012, which is
    // sent as one event and sets the store back to 0. So the threshold lies above 0.0008 and not
    // above 0.0012.
    data.revenue = 0.0004;
    network.Impression(data);
    EXPECT_NEAR(prefs->GetFloat(IronsourceController::kTroasCache), 0.0004, 1e-7);
    network.Impression(data);
    EXPECT_NEAR(prefs->GetFloat(IronsourceController::kTroasCache), 0.0008, 1e-7);
    EXPECT_EQ(analytics.Count("Impression_Ads_Revenue"), 0);
    network.Impression(data);
    const auto* revenue = analytics.Last("Impression_Ads_Revenue");
    ASSERT_NE(revenue, nullptr);
    EXPECT_EQ(Text(revenue, "currency"), "USD");
    // The second parameter holds the whole gathered sum, not the last 0.0004, and goes as a
    // number, not as text.
    EXPECT_NEAR(std::get<double>(revenue->params[1].value), 0.0012, 1e-7);
    EXPECT_EQ(prefs->GetFloat(IronsourceController::kTroasCache), 0.f);
    // Only the summed event waits for the threshold. Each impression is logged by itself as well.
    EXPECT_EQ(analytics.Count("ad_impression"), 3);
    EXPECT_EQ(attribution.revenues.size(), 3u) << "ad revenue reaches attribution whatever is_adjust_event says";
    ASSERT_EQ(adRevenue.records.size(), 3u);
    EXPECT_EQ(adRevenue.records[0].data.mediationNetwork, IronsourceController::kMediationNetwork);
    ImpressionData noRevenue = data;
    noRevenue.revenue.reset();
    network.Impression(noRevenue);
    EXPECT_EQ(analytics.Count("ad_impression"), 3) << "an impression without revenue is ignored";
}

TEST_F(IronsourceTest, FirstDayDisplaysAreCountedAndReportedAtTheirMilestones) {
    // Opens the gate for attribution events; otherwise the counts further down would stay at 0.
    firebase->is_adjust_event = 1;
    int64_t now = runtime.GetClock().LocalReadAsUtc();
    // Puts the first join 100 s back, inside the first day of 86400 s. The current time is taken
    // as local time read as UTC, so the stored value must be on that same scale.
    prefs->SetInt(LogTrackingEvent::kFirstTimeJoinGame, static_cast<int32_t>(now - 100));
    Start();
    std::vector<std::string> logged;
    // One display more than the last milestone at 20, to show that the counter goes on while
    // nothing further is logged.
    for (int i = 1; i <= 21; ++i) {
        // Only events added by this display are gathered, so those from the start-up stay out of
        // the list.
        size_t before = analytics.events.size();
        network.unit.Displayed();
        for (size_t k = before; k < analytics.events.size(); ++k) logged.push_back(analytics.events[k].name);
    }
    EXPECT_EQ(logged, (std::vector<std::string>{"d0_ad_reward_1imps", "d0_ad_reward_2imps", "d0_ad_reward_3imps",
                                                "d0_ad_reward_4imps", "d0_ad_reward_5imps", "d0_ad_reward_10imps",
                                                "d0_ad_reward_15imps", "d0_ad_reward_20imps"}));
    EXPECT_EQ(prefs->GetInt(IronsourceController::kD0AdReward), 21);
    // Attribution: ad_reward_impression for each display plus the milestone events.
    EXPECT_EQ(attribution.events.size(), 21u + 8u);
    EXPECT_EQ(attribution.events[0].token, "d0r001") << "the milestone goes before the impression event";
    EXPECT_EQ(attribution.events[1].token, "adr001");
    // No ad was asked for through ShowRewardedAd in this test, so this is the state the controller
    // holds before any request.
    EXPECT_EQ(attribution.events[1].partnerParameters, (OrderedParams{{"placement", "Normal_Hire_Item"}}));

    prefs->SetInt(LogTrackingEvent::kFirstTimeJoinGame, static_cast<int32_t>(now - 86400));
    network.unit.Displayed();
    EXPECT_EQ(prefs->GetInt(IronsourceController::kD0AdReward), 21) << "from 86400 s on the counter stands";
}

TEST_F(IronsourceTest, TopicAndItemParametersByScreenAndPlacement) {
    Start();
    Ready();
    Scene("GamePlay");
    // Hire-item placements in GamePlay carry both topic_value and item. The spin shown from
    // MainMenu further down carries neither, so its parameter list ends at placement.
    ads->ShowRewardedAd(RewardedState::Normal_Hire_Item, RewardedPlacementName::HireItem, [] {});
    network.unit.Clicked({"rewarded_video", "house_ads", "Rewarded Video", "", 0.0004});
    const auto* click = analytics.Last("ad_user_click");
    EXPECT_EQ(Text(click, "topic_value"), "beach_party");
    EXPECT_EQ(Text(click, "item"), "dress_12");
    network.unit.Closed();

    Scene("MainMenu");
    Ready();
    ads->ShowRewardedAd(RewardedState::More_Spin, RewardedPlacementName::Spin, [] {});
    network.unit.Clicked({"rewarded_video", "house_ads", "Rewarded Video", "", 0.0004});
    EXPECT_EQ(Names(analytics.Last("ad_user_click")),
              (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "ad_format", "placement"}));

    // Still in MainMenu, and yet this placement brings topic_value, so here the placement decides.
    // HireItem always brings item in these checks but gains topic_value only in GamePlay, where it
    // is added last.
    channel->LogAdRewardPrompt(RewardedPlacementName::NotEnoughCashPlayEvent);
    EXPECT_EQ(Names(analytics.Last("ad_reward_prompt")), (std::vector<std::string>{"placement", "topic_value"}));
    channel->LogAdRewardPrompt(RewardedPlacementName::HireItem);
    EXPECT_EQ(Names(analytics.Last("ad_reward_prompt")), (std::vector<std::string>{"placement", "item"}));
    Scene("GamePlay");
    channel->LogAdRewardPrompt(RewardedPlacementName::HireItem);
    EXPECT_EQ(Names(analytics.Last("ad_reward_prompt")), (std::vector<std::string>{"placement", "item", "topic_value"}));
}

TEST(LoadingAdPanel, ShowsItsCloseButtonAfterASecondAndCloses) {
    Runtime runtime;
    Node* root = runtime.CreateNode("panel");
    // The button has to be there before Attach, which works on a ready-made node tree.
    root->CreateChild("objCloseBtn")->Add<Button>();
    LoadingAdPanel* panel = LoadingAdPanel::Attach(*root);
    ASSERT_NE(panel, nullptr);
    panel->ShowPanel();
    runtime.RunFor(0.9);
    EXPECT_TRUE(panel->IsShown());
    EXPECT_FALSE(panel->objCloseBtn->ActiveSelf());
    // 0.9 s is short of the one-second wait, and 0.9 + 0.2 = 1.1 s is past it. Until then the
    // player sees the panel but has no way to close it.
    runtime.RunFor(0.2);
    EXPECT_TRUE(panel->objCloseBtn->ActiveSelf());
    root->Find("objCloseBtn")->Get<Button>()->Click();
    EXPECT_FALSE(panel->IsShown());
}

TEST(LoadingAdPanel, ItsCloseButtonSitsBelowANotchThatWouldCoverIt) {
    Runtime runtime;
    Node* root = runtime.CreateNode("panel");
    root->Rect() = {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
    Node* close = root->CreateChild("objCloseBtn");
    close->Add<Button>();
    // Anchor and pivot are both at the top edge, so -110 puts the button's top 110 units below the
    // top of the screen. That is the 110 expected when no notch reaches it.
    close->Rect() = {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {300, -110}, {90, 90}};  // as the prefab places it
    LoadingAdPanel* panel = LoadingAdPanel::Attach(*root);
    ASSERT_NE(panel, nullptr);
    Device& device = runtime.GetDevice();
    device.screenSize = {450, 975};
    // A notch of 90 pixels is 150 layout units, or 0.6 pixel to a unit, and the button goes
    // kNotchGap below it. The 30-pixel notch ends at 50 units, clear of the button, which stays at
    // 110. The repeated 90 at the end shows that the place is worked out afresh and does not build
    // on an earlier one.
    const struct {
        float notchPixels, top;
    } cases[] = {{90, 150 + LoadingAdPanel::kNotchGap}, {30, 110}, {0, 110}, {90, 150 + LoadingAdPanel::kNotchGap}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notchPixels);
        // The safe area starts at the bottom of the screen, so taking the notch off its height
        // leaves the uncovered strip at the top.
        device.safeArea = {0, 0, 450, 975 - c.notchPixels};
        panel->ShowPanel();  // each showing places it anew, never twice over
        EXPECT_NEAR(close->ScreenRect().y, c.top, 0.01);
        panel->ClosePanel();
    }
}

}  // namespace
}  // namespace vestara

/*
 * Drives the local ad network frame by frame on a real runtime with the game's own ad layout, and
 * checks the order of its callbacks. The fixture loads an empty scene, StartAndLoad brings up the
 * network and one rewarded unit, and Tap presses buttons through the input queue. Callbacks append
 * their names to one shared list, which the tests compare with the expected sequence. The last
 * test covers attribution and ad revenue, which write to an event log instead.
 */
#include "services/LocalAdNetwork.h"

#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Node.h"
#include "engine/Prefabs.h"
#include "engine/Runtime.h"
#include "engine/SpriteLibrary.h"
#include "io/Assets.h"
#include "io/Settings.h"
#include "io/Prefs.h"
#include "services/AnalyticsLog.h"
#include "services/LocalAdScreen.h"
#include "services/LocalAttribution.h"
#include "services/ServiceTestSupport.h"

namespace vestara {
namespace {

// One frame at 60 frames per second, in seconds.
constexpr double kFrame = 1.0 / 60;

// Climbs two levels from the test data folder, so /repo/tests/data gives /repo/content.
std::filesystem::path SourceContent() {
    return std::filesystem::path(VESTARA_TEST_DATA).parent_path().parent_path() / "content";
}

class LocalAdNetworkTest : public ::testing::Test {
protected:
    LocalAdNetworkTest() : assets(SourceContent()), sprites(&assets), prefabs(runtime, &assets, &sprites) {
        // An empty scene is enough to host the ad. The tick runs one frame after Load, before a
        // test body starts.
        runtime.GetScenes().Register(0, "MainMenu", [](Node&) {});
        runtime.GetScenes().Load(0);
        runtime.Tick(kFrame);
    }

    // Starts the network and its rewarded unit, recording every callback by name.
    RewardedAdUnit* StartAndLoad(LocalAdNetwork& network) {
        // Captured by reference in the Init callback, which has to run before this function
        // returns. The RunFor below goes slightly past the start delay for that reason, and the
        // unit is created afterwards because CreateRewardedAd gives null before the network has
        // started.
        bool started = false;
        network.Init("abcdef123", [&] { started = true; });
        runtime.RunFor(network.Options().startDelay + 0.05);
        EXPECT_TRUE(started);
        RewardedAdUnit* unit = network.CreateRewardedAd("unit");
        // Handlers are attached before LoadAd so that the outcome of the first load is recorded
        // too. They capture the fixture, which outlives the network declared in a test body.
        unit->onAdLoaded = [this](const AdInfo&) { calls.push_back("loaded"); };
        unit->onAdLoadFailed = [this](const AdError&) { calls.push_back("load_failed"); };
        unit->onAdDisplayed = [this](const AdInfo&) { calls.push_back("displayed"); };
        unit->onAdDisplayFailed = [this](const AdInfo&, const AdError&) { calls.push_back("display_failed"); };
        unit->onAdRewarded = [this](const AdInfo&) { calls.push_back("rewarded"); };
        unit->onAdClosed = [this](const AdInfo&) { calls.push_back("closed"); };
        network.SetImpressionListener([this](const ImpressionData& d) {
            calls.push_back("impression");
            // Revenue is optional in the impression data; a missing value adds nothing.
            revenue += d.revenue.value_or(0);
        });
        unit->LoadAd();
        runtime.RunFor(network.Options().loadLatency + 0.05);
        return unit;
    }

    // Presses and releases at the centre of the button's current rectangle, so a button moved by
    // the layout is still hit. A hidden or missing button fails the test, but the ASSERT returns
    // from this helper alone and not from the test.
    void Tap(const char* name) {
        Node* node = runtime.FindPath(std::string("adRewarded/") + name);
        ASSERT_NE(node, nullptr) << name;
        ASSERT_TRUE(node->ActiveInHierarchy()) << name;
        Vec2 at = node->ScreenRect().Centre();
        runtime.GetInput().QueuePointerDown(at);
        runtime.GetInput().QueuePointerUp(at);
        runtime.RunFrames(2);
    }

    // The order of declaration matters: prefabs is built from runtime, assets and sprites, so
    // these must be constructed before it and destroyed after it.
    Runtime runtime;
    Assets assets;
    SpriteLibrary sprites;
    Prefabs prefabs;
    std::vector<std::string> calls;
    double revenue = 0;
};

TEST_F(LocalAdNetworkTest, AWholeAdPausesGameTimeRewardsAfterTheCountdownAndClosesOnTheButton) {
    LocalAdNetwork network(runtime, &prefabs);
    network.SetPauseGame(true);
    RewardedAdUnit* unit = StartAndLoad(network);
    ASSERT_TRUE(unit->IsAdReady());
    unit->ShowAd("X_Cash");
    runtime.RunFrames(2);
    ASSERT_TRUE(network.IsShowing());
    EXPECT_EQ(calls, (std::vector<std::string>{"loaded", "displayed", "impression"}));
    EXPECT_DOUBLE_EQ(revenue, network.Options().revenue);
    // Taken once the ad is up, so the pause is already in force. The later check can therefore
    // demand exact equality instead of a tolerance.
    double gameTime = runtime.GetClock().GameTime();
    EXPECT_FALSE(runtime.FindPath("adRewarded/adCloseBtn")->ActiveInHierarchy());
    runtime.RunFor(network.Options().countdownSeconds - 1);
    EXPECT_EQ(calls.size(), 3u) << "no reward before the countdown ends";
    // Together with the previous run this passes the end of the countdown by 0.1 s, which places
    // the reward between the two checks.
    runtime.RunFor(1.1);
    EXPECT_EQ(runtime.GetClock().GameTime(), gameTime) << "game time stands still during the ad";
    EXPECT_EQ(calls.back(), "rewarded");
    Tap("adCloseBtn");
    EXPECT_FALSE(network.IsShowing());
    EXPECT_EQ(calls.back(), "closed");
    runtime.RunFrames(1);
    EXPECT_GT(runtime.GetClock().GameTime(), gameTime) << "game time runs again after the ad";
    EXPECT_FALSE(unit->IsAdReady()) << "a shown ad is used up";
}

TEST_F(LocalAdNetworkTest, TheTopRowSitsBelowANotchThatWouldCoverIt) {
    // A 9:19.5 screen (750 x 1625 canvas, 0.6 px per design px) with a 90 px notch: 150 design
    // px, more than the countdown's 124 px margin.
    Device& device = runtime.GetDevice();
    device.screenSize = {450, 975};
    // The rectangle keeps y at 0 and loses 90 px of height, which stands for a notch at the top
    // edge. ScreenRect is in design pixels measured from the top, hence the expected y of 90 / 0.6
    // = 150 plus the gap.
    device.safeArea = {0, 0, 450, 975 - 90};
    LocalAdNetwork network(runtime, &prefabs);
    RewardedAdUnit* unit = StartAndLoad(network);
    unit->ShowAd("X_Cash");
    runtime.RunFrames(2);
    ASSERT_TRUE(network.IsShowing());
    for (const char* name : {"adCountdown", "adSkipBtn"}) {
        SCOPED_TRACE(name);
        EXPECT_NEAR(runtime.FindPath(std::string("adRewarded/") + name)->ScreenRect().y, 150 + LocalAdScreen::kNotchGap, 0.01);
    }
    Tap("adSkipBtn");
    EXPECT_FALSE(network.IsShowing()) << "the moved button still takes its tap";

    // A notch the row already clears leaves it where the layout put it.
    device.safeArea = {0, 0, 450, 975 - 30};
    // A 30 px notch is 30 / 0.6 = 50 design px, which is less than the 124 px margin. The first ad
    // was used up when shown, so another must be loaded before the second ShowAd.
    unit->LoadAd();
    runtime.RunFor(network.Options().loadLatency + 0.05);
    unit->ShowAd("X_Cash");
    runtime.RunFrames(2);
    EXPECT_NEAR(runtime.FindPath("adRewarded/adCountdown")->ScreenRect().y, 124, 0.01);
}

TEST_F(LocalAdNetworkTest, ClosingEarlyGrantsNothing) {
    LocalAdNetwork network(runtime, &prefabs);
    RewardedAdUnit* unit = StartAndLoad(network);
    unit->ShowAd("More_Spin");
    runtime.RunFor(1);
    Tap("adSkipBtn");
    // Waits a whole countdown after the close, so that a reward arriving late from the abandoned
    // ad would show up in the list.
    runtime.RunFor(network.Options().countdownSeconds);
    EXPECT_EQ(calls, (std::vector<std::string>{"loaded", "displayed", "impression", "closed"}));
}

TEST_F(LocalAdNetworkTest, WithoutFillLoadsFailAndAShowWithoutAnAdFailsToDisplay) {
    LocalAdNetwork network(runtime, &prefabs);
    // Set before StartAndLoad, because the load is issued in there.
    network.SetFill(false);
    RewardedAdUnit* unit = StartAndLoad(network);
    EXPECT_FALSE(unit->IsAdReady());
    unit->ShowAd("X_Cash");
    runtime.RunFrames(2);
    // The exact list also shows that a failed show brings no impression and no close callback.
    EXPECT_EQ(calls, (std::vector<std::string>{"load_failed", "display_failed"}));
    EXPECT_FALSE(network.IsShowing());
    network.SetFill(true);
    // The same unit can load again after a failure; the restored fill applies to this new request.
    unit->LoadAd();
    runtime.RunFor(network.Options().loadLatency + 0.05);
    EXPECT_TRUE(unit->IsAdReady());
}

TEST_F(LocalAdNetworkTest, NoUnitBeforeTheStartAndSettingsReplaceTheDefaults) {
    LocalAdNetwork network(runtime, &prefabs);
    EXPECT_EQ(network.CreateRewardedAd("unit"), nullptr);
    // One value of each sort: 0 read as false, two usable numbers, and a countdown that is text
    // and therefore cannot be used.
    Settings settings = Settings::FromJsonText(
        R"({"ad_fill": 0, "ad_load_latency": 3, "ad_countdown": "soon", "ad_impression_revenue": 0.002})");
    testing::LogCatcher log;
    auto options = LocalAdNetworkOptions::FromSettings(settings);
    EXPECT_FALSE(options.fill);
    EXPECT_EQ(options.loadLatency, 3);
    EXPECT_EQ(options.countdownSeconds, LocalAdNetworkOptions{}.countdownSeconds) << "a bad value keeps the default";
    EXPECT_EQ(options.revenue, 0.002);
}

TEST(LocalAttribution, EventsAndRevenueGoToTheLogMarkedAsAttribution) {
    Runtime runtime;
    auto log = AnalyticsLog::Open(":memory:");
    auto prefs = Prefs::Open(":memory:");
    LocalAttribution first(runtime, log.get(), prefs.get());
    LocalAdRevenue second(runtime, log.get());
    int attributed = 0;
    first.SetAttributionChangedHandler([&] { ++attributed; });
    first.Start({"apptoken", "sandbox", "verbose"});
    first.TrackEvent({"adr001", {{"placement", "X_Cash"}}});
    first.TrackAdRevenue({"ironsource_sdk", 0.0004, "USD", "house_ads", "rewarded_video", "X_Cash"});
    second.LogAdRevenue({"house_ads", "ironsource", "USD", 0.0004}, {{"placement", "X_Cash"}, {"ad_type", "rewarded_video"}});
    // The attribution answer arrives while the runtime runs, after a fixed delay; 0.1 s is added
    // as margin.
    runtime.RunFor(LocalAttribution::kAttributionDelay + 0.1);
    EXPECT_EQ(attributed, 1);
    EXPECT_EQ(first.Environment(), "sandbox");
    // Both services share one log, so the rows follow the order of the calls: the event, the first
    // service's revenue, then the second's.
    auto rows = log->All();
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& row : rows) EXPECT_EQ(row.kind, "attribution");
    EXPECT_EQ(rows[0].name, "event");
    // Searching the text instead of parsed JSON also checks that the token comes before the
    // caller's own parameters.
    EXPECT_EQ(AnalyticsLog::ToJsonText(rows[0]).find("\"params\":{\"token\":\"adr001\",\"placement\":\"X_Cash\"}") !=
                  std::string::npos,
              true)
        << AnalyticsLog::ToJsonText(rows[0]);
    EXPECT_EQ(rows[1].name, "ad_revenue");
    EXPECT_EQ(rows[2].name, "second_ad_revenue");

    // The attribution is reported once per install.
    LocalAttribution again(runtime, log.get(), prefs.get());
    // This instance shares the prefs with the first one, like a later launch of the same install.
    // Both handlers raise the same counter, so a second report from either would make it 2.
    again.SetAttributionChangedHandler([&] { ++attributed; });
    again.Start({"apptoken", "production", "verbose"});
    runtime.RunFor(LocalAttribution::kAttributionDelay + 0.1);
    EXPECT_EQ(attributed, 1);
}

}  // namespace
}  // namespace vestara

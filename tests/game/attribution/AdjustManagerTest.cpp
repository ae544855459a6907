/*
 * Checks which attribution calls get through AdjustManager and what they carry. Named events pass
 * only while FirebaseController's is_adjust_event is 1, which is looked at on each push, whereas
 * ad revenue passes regardless. InitSdk reads the environment once and then pushes session_start.
 * The last test covers AppsFlyerAdsTrackingEvent, which hands ad revenue to a service of its own.
 */
#include "game/attribution/AdjustManager.h"

#include <gtest/gtest.h>

#include "engine/Node.h"
#include "engine/Runtime.h"
#include "game/attribution/AppsFlyerAdsTrackingEvent.h"
#include "game/config/FirebaseController.h"
#include "io/Settings.h"
#include "services/FakeAttribution.h"

namespace vestara {
namespace {

constexpr double kFrame = 1.0 / 60;

class AdjustTest : public ::testing::Test {
protected:
    AdjustTest() {
        services.attribution = &attribution;
        services.adRevenue = &adRevenue;
        // Tokens are given for three event names only, so that a name without one can be tried as
        // well.
        settings = Settings::FromJsonText(
            R"({"attribution_app_token":"apptok","attribution_event_token_session_start":"ses001",
                "attribution_event_token_first_open":"fop001","attribution_event_token_change_topic":"cht001"})");
        firebase = runtime.CreateNode("FirebaseController")->Add<FirebaseController>(Services{}, settings);
        adjust = runtime.CreateNode("AdjustManager")->Add<AdjustManager>(services, &settings);
        runtime.Tick(kFrame);
    }
    Runtime runtime;
    FakeAttribution attribution;
    FakeAdRevenue adRevenue;
    Services services;
    Settings settings;
    FirebaseController* firebase = nullptr;
    AdjustManager* adjust = nullptr;
};

TEST_F(AdjustTest, EventsWaitForTheGateButAdRevenueDoesNot) {
    // InitSdk starts the service whatever the gate says. Only the session_start event that follows
    // is held back.
    adjust->InitSdk();
    ASSERT_EQ(attribution.starts.size(), 1u);
    EXPECT_EQ(attribution.starts[0].appToken, "apptok");
    EXPECT_TRUE(attribution.events.empty()) << "session_start is dropped while is_adjust_event is 0";
    adjust->PushEvent_Change_topic("beach");
    adjust->OnImpression("house_ads", 0.0004, "rewarded_video", "X_Cash", "");
    EXPECT_TRUE(attribution.events.empty());
    ASSERT_EQ(attribution.revenues.size(), 1u);
    EXPECT_EQ(attribution.revenues[0].source, AdjustManager::kMediationSource);
    EXPECT_EQ(attribution.revenues[0].adRevenueUnit, "rewarded_video");
    EXPECT_EQ(attribution.revenues[0].adRevenuePlacement, "X_Cash");

    // What was pushed while the gate was shut is dropped, not queued: after the next push there is
    // one event, not three.
    firebase->is_adjust_event = 1;
    adjust->PushEvent_Change_topic("beach");
    ASSERT_EQ(attribution.events.size(), 1u);
    EXPECT_EQ(attribution.events[0].token, "cht001");
    EXPECT_EQ(attribution.events[0].partnerParameters, (OrderedParams{{"topic_value", "beach"}}));
    // The settings hold no token for this event. It is sent all the same and keeps its parameters
    // in the order given.
    adjust->PushEvent_Normal_buy_item_cash("beach", "dress_3");
    EXPECT_EQ(attribution.events[1].token, "") << "a name without a token is sent with an empty one";
    EXPECT_EQ(attribution.events[1].partnerParameters, (OrderedParams{{"topic_value", "beach"}, {"item", "dress_3"}}));
    firebase->is_adjust_event = 2;
    adjust->PushEvent_Normal_win_match("4");
    EXPECT_EQ(attribution.events.size(), 2u) << "only 1 opens the gate";
}

TEST_F(AdjustTest, TheEnvironmentIsReadAtTheStartAndTheLastTokenOfANameWins) {
    firebase->is_adjust_sandbox = 1;
    firebase->is_adjust_event = 1;
    // The list already has ses001 for this name from the settings. The entry added behind it wins,
    // so ses002 is what gets sent.
    adjust->adjustEventTokens.push_back({AdjustEventName::session_start, "ses002"});
    adjust->InitSdk();
    EXPECT_EQ(attribution.starts[0].environment, "sandbox");
    EXPECT_EQ(attribution.starts[0].logLevel, "verbose");
    ASSERT_EQ(attribution.events.size(), 1u);
    EXPECT_EQ(attribution.events[0].token, "ses002");
    firebase->is_adjust_sandbox = 0;  // too late: the start has happened
    // A change of attribution pushes first_open and then session_start again, which makes 1 + 2 =
    // 3 events. Both pass because the event gate is still open.
    attribution.ChangeAttribution();
    ASSERT_EQ(attribution.events.size(), 3u);
    EXPECT_EQ(attribution.events[1].token, "fop001");
    EXPECT_EQ(attribution.events[2].token, "ses002");
    EXPECT_TRUE(adjust->IsPushFirstOpenEvent);
}

TEST_F(AdjustTest, ProductionWithoutTheSandboxValue) {
    // is_adjust_sandbox is left at its default here, and that must lead to production.
    adjust->InitSdk();
    EXPECT_EQ(attribution.starts[0].environment, "production");
}

TEST(AppsFlyerAdsTrackingEvent, SendsRevenueWithPlacementThenAdTypeAndALaterCopyGoes) {
    Runtime runtime;
    FakeAdRevenue adRevenue;
    Services services;
    services.adRevenue = &adRevenue;
    auto* first = runtime.CreateNode("a")->Add<AppsFlyerAdsTrackingEvent>(services);
    Node* second = runtime.CreateNode("b");
    // The copy gives way as soon as it is added: no frame is run before the check. It is only
    // marked for removal, so the node can still be asked about it.
    second->Add<AppsFlyerAdsTrackingEvent>(services);
    EXPECT_EQ(AppsFlyerAdsTrackingEvent::instance, first);
    EXPECT_TRUE(second->PendingDestroy());
    // The ad type is passed before the placement, but the parameters are sent with the placement
    // first.
    first->LogEvent("house_ads", 0.0004, "rewarded_video", "X_Cash", "ironsource");
    ASSERT_EQ(adRevenue.records.size(), 1u);
    EXPECT_EQ(adRevenue.records[0].params, (OrderedParams{{"placement", "X_Cash"}, {"ad_type", "rewarded_video"}}));
    EXPECT_EQ(adRevenue.records[0].data.monetizationNetwork, "house_ads");
    EXPECT_EQ(adRevenue.records[0].data.mediationNetwork, "ironsource");
    EXPECT_EQ(adRevenue.records[0].data.currency, "USD");
    EXPECT_EQ(adRevenue.records[0].data.revenue, 0.0004);
}

}  // namespace
}  // namespace vestara

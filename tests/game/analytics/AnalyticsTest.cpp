/*
 * Follows analytics data from the game's call to the service: TrackingParameter holds a typed
 * value, LogTrackingEvent adds the stored user id to events that have parameters, AnalyticsLogger
 * sends straight to the service, and AnalyticsUserProperties sends properties once per install. A
 * Launch is one run of the game. Making a second one on the same Prefs shows what survives a
 * restart, while a new Prefs stands for a new install. The fake service records what arrives, in
 * order, for the checks.
 */
#include <gtest/gtest.h>

#include <regex>

#include "engine/Node.h"
#include "engine/Runtime.h"
#include "game/analytics/AnalyticsLogger.h"
#include "game/analytics/AnalyticsUserProperties.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/analytics/TrackingParameter.h"
#include "game/config/FirebaseController.h"
#include "game/shell/PlayerPrefsX.h"
#include "io/Prefs.h"
#include "io/Settings.h"
#include "services/FakeAnalytics.h"
#include "services/ServiceTestSupport.h"

namespace vestara {
namespace {

constexpr double kFrame = 1.0 / 60;

// One launch of the game's analytics on a shared preference store.
struct Launch {
    // Holds the store by plain pointer, so the Prefs must outlive the Launch.
    explicit Launch(Prefs& prefs, RuntimeConfig config = {}) : runtime(config) {
        runtime.prefs = &prefs;
        channel = runtime.CreateNode("LogTrackingEvent")->Add<LogTrackingEvent>(&analytics);
        runtime.Tick(kFrame);
    }
    // Declared before the runtime, so the fake exists before the channel is given its address and
    // is destroyed only after the runtime and its nodes.
    FakeAnalytics analytics;
    Runtime runtime;
    LogTrackingEvent* channel = nullptr;
};

std::vector<std::string> Names(const std::vector<AnalyticsParam>& params) {
    std::vector<std::string> names;
    for (const auto& p : params) names.push_back(p.name);
    return names;
}

TEST(TrackingParameter, KeepsTheValueAsTextAndAsItsOwnType) {
    // A plain int and an int64_t both end up as int64_t in the parameter. The value field holds
    // the text form whatever the type, "12" or "1.5" here.
    TrackingParameter text("topic", "beach"), whole("level", int64_t(12)), small("count", 3), real("load_time", 1.5);
    EXPECT_EQ(text.state, TrackingParameter::kText);
    EXPECT_EQ(std::get<std::string>(text.parameter.value), "beach");
    EXPECT_EQ(whole.state, TrackingParameter::kInteger);
    EXPECT_EQ(whole.value, "12");
    EXPECT_EQ(std::get<int64_t>(whole.parameter.value), 12);
    EXPECT_EQ(std::get<int64_t>(small.parameter.value), 3);
    EXPECT_EQ(real.state, TrackingParameter::kFloating);
    EXPECT_EQ(real.value, "1.5");
    EXPECT_EQ(std::get<double>(real.parameter.value), 1.5);
    EXPECT_EQ(real.parameter.name, "load_time");
}

TEST(LogTrackingEvent, TheUserIdIsMadeByTheFirstEventWithParametersAndKeptForEver) {
    auto prefs = Prefs::Open(":memory:");
    std::string id;
    {
        // The block ends this launch before the next one is made, so the id can reach the second
        // launch only through the store.
        Launch launch(*prefs);
        launch.channel->LogEvent("spin_open");
        EXPECT_FALSE(prefs->Has(LogTrackingEvent::kUuidKey)) << "an event without parameters makes no id";
        EXPECT_EQ(launch.analytics.userId, "");
        launch.channel->LogEvent("start_match", {TrackingParameter("level", 3)});
        id = prefs->GetString(LogTrackingEvent::kUuidKey);
        // The 4 that opens the third group and the 8, 9, a or b that opens the fourth are the
        // version and variant marks of a random UUID.
        EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
            << id;
        EXPECT_EQ(launch.analytics.Last("start_match")->userId, id);
        launch.channel->LogEvent("end_match", {});
        EXPECT_EQ(launch.analytics.Last("end_match")->userId, id) << "an empty list still takes the id step";
        // withParams tells an event sent without a parameter list from one sent with an empty
        // list; the two take different paths in the channel.
        EXPECT_FALSE(launch.analytics.Last("spin_open")->withParams);
    }
    Launch next(*prefs);
    next.channel->LogEvent("start_match", {TrackingParameter("level", 4)});
    EXPECT_EQ(next.analytics.userId, id);
}

// Two installs opened in the same millisecond (the same clock-made seed) get ids of their own;
// with a chosen seed the id is reproducible.
TEST(LogTrackingEvent, TheUserIdComesFromTheSystemsEntropyUnlessTheSeedWasChosen) {
    for (bool chosen : {false, true}) {
        SCOPED_TRACE(chosen ? "seed chosen" : "seed from the clock");
        std::vector<std::string> ids;
        for (int install = 0; install < 2; ++install) {
            // A new store for each pass, or the second install would simply read back the id of
            // the first.
            auto prefs = Prefs::Open(":memory:");
            RuntimeConfig config;
            // The same seed in both passes, so any difference between the two ids must come from
            // somewhere else.
            config.seed = 1700000000123ULL;
            config.seedChosen = chosen;
            Launch launch(*prefs, config);
            launch.channel->LogEvent("start_match", {TrackingParameter("level", 0)});
            ids.push_back(prefs->GetString(LogTrackingEvent::kUuidKey));
            // 32 hex digits and 4 hyphens. It stops here if no id was made, since two empty
            // strings would count as equal below.
            ASSERT_EQ(ids.back().size(), 36u);
        }
        // Reads both ways: a chosen seed must give equal ids, and a seed from the clock must give
        // different ones.
        EXPECT_EQ(ids[0] == ids[1], chosen) << ids[0] << " / " << ids[1];
    }
}

TEST(LogTrackingEvent, SourceAndSinkOrderTheirParametersDifferently) {
    auto prefs = Prefs::Open(":memory:");
    Launch launch(*prefs);
    launch.channel->LogSource("SOFT", "win_match", 150);
    launch.channel->LogSinks("HARD", "buy_item", 5);
    const auto* source = launch.analytics.Last("source");
    const auto* sink = launch.analytics.Last("sink");
    ASSERT_TRUE(source && sink);
    // The amount is second in a source but third in a sink, which is why the two value checks
    // below use different indices.
    EXPECT_EQ(Names(source->params), (std::vector<std::string>{"type", "amount", "placement"}));
    EXPECT_EQ(Names(sink->params), (std::vector<std::string>{"type", "placement", "amount"}));
    EXPECT_EQ(std::get<std::string>(source->params[1].value), "150") << "amounts go as text";
    EXPECT_EQ(std::get<std::string>(sink->params[2].value), "5");
}

TEST(LogTrackingEvent, ALaterCopyRemovesItself) {
    auto prefs = Prefs::Open(":memory:");
    Launch launch(*prefs);
    FakeAnalytics other;
    Node* copy = launch.runtime.CreateNode("LogTrackingEvent");
    copy->Add<LogTrackingEvent>(&other);
    // The copy goes by the end of a frame, so one must run before the roots are counted. The first
    // channel has to stay both as the instance and as the node found by name.
    launch.runtime.Tick(kFrame);
    EXPECT_EQ(LogTrackingEvent::instance, launch.channel);
    EXPECT_EQ(launch.runtime.FindPath("LogTrackingEvent"), &launch.channel->GetNode());
    EXPECT_EQ(launch.runtime.Roots().size(), 1u);
}

TEST(AnalyticsLogger, LoadingTimesComeFromTheSteadyClockPerPlacement) {
    auto prefs = Prefs::Open(":memory:");
    Launch launch(*prefs);
    // The timers are static and outlive a launch, so entries left by another test are cleared
    // first.
    AnalyticsLogger::loadTimers.clear();
    AnalyticsLogger::LogLoadingStart("home");
    // This second must not count. The restart below drops it, and the finish reports 0.25 s as 250
    // ms, not 1250.
    launch.runtime.Tick(1.0);
    AnalyticsLogger::LogLoadingStart("home");  // starts again from zero
    launch.runtime.Tick(0.25);
    AnalyticsLogger::LogLoadingFinish("home", true);
    AnalyticsLogger::LogLoadingFinish("gameplay", true);  // never started
    ASSERT_EQ(launch.analytics.Count("loading_start"), 2);
    const auto& events = launch.analytics.events;
    // Two starts and two finishes, so events 2 and 3 are the finishes. The one for "gameplay",
    // which never started, is still sent, with a load time of 0.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(Names(events[2].params), (std::vector<std::string>{"placement", "is_load", "load_time"}));
    EXPECT_EQ(std::get<int64_t>(events[2].params[2].value), 250);
    EXPECT_EQ(std::get<int64_t>(events[2].params[1].value), 1);
    EXPECT_EQ(std::get<std::string>(events[3].params[0].value), "gameplay");
    EXPECT_EQ(std::get<int64_t>(events[3].params[2].value), 0);
    EXPECT_EQ(prefs->Has(LogTrackingEvent::kUuidKey), false) << "sent straight to the service";
    AnalyticsLogger::LogTutorialAction("click", "click_start", 1);
    EXPECT_EQ(Names(launch.analytics.Last("tutorial_action")->params),
              (std::vector<std::string>{"action_cate", "action_name", "action_index"}));
}

class UserPropertiesTest : public ::testing::Test {
protected:
    // A launch with the remote configuration's local defaults and the properties object.
    void Start(int32_t initCash = 1000, int32_t initGem = 10) {
        launch = std::make_unique<Launch>(*prefs);
        auto* fc = launch->runtime.CreateNode("FirebaseController")->Add<FirebaseController>(Services{}, settings);
        // Set before the properties object exists and before the frame runs, so these are the
        // values it finds when it sends the defaults.
        fc->init_softCurrency = initCash;
        fc->init_hardCurrency = initGem;
        launch->runtime.CreateNode("props")->Add<AnalyticsUserProperties>();
        launch->runtime.Tick(kFrame);
    }
    testing::LogCatcher quiet;
    Settings settings;
    // Declared before launch, so it is destroyed after it. It also stays when launch is reset,
    // which is how a test restarts the game on the same install.
    std::unique_ptr<Prefs> prefs = Prefs::Open(":memory:");
    std::unique_ptr<Launch> launch;
};

TEST_F(UserPropertiesTest, AFreshInstallSendsEachDefaultOnceInOrder) {
    Start(1000, 10);
    using Log = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(launch->analytics.propertyLog, (Log{{"cur_level", "0"}, {"cur_gem", "10"}, {"cur_cash", "1000"},
                                                  {"is_offline", "0"}, {"win_streak", "0"}, {"lose_streak", "0"}}));
    EXPECT_TRUE(PlayerPrefsX::GetBool(*prefs, "set_property"));
    // The balances are left for the profile, which starts them from the remote values.
    EXPECT_FALSE(prefs->Has("cur_cash"));
    EXPECT_FALSE(prefs->Has("cur_gem"));
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(prefs->GetInt("cur_level", -1), 0);
    EXPECT_EQ(prefs->GetInt("lose_streak", -1), 0);

    // The old launch must go first. Start builds the new one before the assignment frees the old,
    // so both would be alive at once and the new channel would remove itself as a later copy.
    launch.reset();
    Start();
    EXPECT_TRUE(launch->analytics.propertyLog.empty()) << "once per install";
}

TEST_F(UserPropertiesTest, OlderSavedValuesAreCarriedOverButNeverOverAStoredBalance) {
    // The old keys feed the new ones: 7 becomes cur_level and 42 becomes cur_gem, ahead of the
    // remote default of 10. The old 100 is passed over because cur_cash already holds 555.
    prefs->SetInt("WIN_COUNTED", 7);
    prefs->SetInt("SOFT_CURRENCY_VALUE", 100);
    prefs->SetInt("HARD_CURRENCY_VALUE", 42);
    prefs->SetInt("cur_cash", 555);
    Start();
    EXPECT_EQ(launch->analytics.userProperties["cur_level"], "7");
    EXPECT_EQ(launch->analytics.userProperties["cur_cash"], "555");
    EXPECT_EQ(launch->analytics.userProperties["cur_gem"], "42");
    EXPECT_EQ(prefs->GetInt("cur_cash"), 555);
    EXPECT_EQ(prefs->GetInt("cur_gem"), 42);
    EXPECT_EQ(prefs->GetInt("cur_level"), 7);
}

TEST_F(UserPropertiesTest, UpdateStoresTheKeyAndSendsItsDecimalText) {
    Start();
    // A static call without the object or the service: it writes the number to the store and sends
    // the same value as text.
    AnalyticsUserProperties::UpdateUserProperty("win_streak", 3);
    EXPECT_EQ(prefs->GetInt("win_streak"), 3);
    EXPECT_EQ(launch->analytics.propertyLog.back(), (std::pair<std::string, std::string>{"win_streak", "3"}));
}

}  // namespace
}  // namespace vestara

/*
 * Exercises a clock that takes the Unix time from a primary address, or from a backup when the
 * answer is no usable time, and then counts on with the steady clock. Requests go over real HTTP
 * to a loopback server whose paths each give one fixed answer and count their hits. The addresses
 * live on FirebaseController and must be set before the clock's first frame, which starts the
 * fetch. Tests then run frames until nothing is in flight and compare the state, the held time and
 * the hits. The arithmetic is tested without addresses, so no answer can disturb it.
 */
#include "game/online/WorldTime.h"

#include <gtest/gtest.h>

#include <atomic>

#include "engine/Device.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/config/FirebaseController.h"
#include "io/Http.h"
#include "io/Prefs.h"
#include "io/Settings.h"
#include "services/ServiceTestSupport.h"

namespace vestara {
namespace {

using testing::LoopbackServer;
using testing::PumpUntil;

constexpr double kFrame = 1.0 / 60;
constexpr int64_t kDay = 86400;

class WorldTimeTest : public ::testing::Test {
protected:
    WorldTimeTest() {
        auto reply = [this](const char* path, int status, std::string body, const char* type) {
            hits[path] = 0;
            // The handler runs on a server thread while the test reads the counters, hence the
            // atomics. It uses at(), which never inserts, so the map keeps its shape while
            // requests are served.
            server.Server().Get(path, [this, status, body, type, path](const httplib::Request&, httplib::Response& res) {
                ++hits.at(path);
                res.status = status;
                res.set_content(body, type);
            });
        };
        reply("/time", 200, R"({"datetime":"2023-11-14T22:13:20","unixtime":1700000000})", "application/json");
        // The good answers carry different times, so the held time alone tells which address was
        // used: 1700000000 for /time, 1700000500 for /backup and 1700000900 for /notfound.
        reply("/backup", 200, R"({"datetime":"","unixtime":1700000500})", "application/json");
        reply("/notfound", 404, R"({"unixtime":1700000900})", "application/json");
        reply("/html", 503, "<html><body>Service Unavailable</body></html>", "text/html");
        reply("/notime", 200, R"({"datetime":"x"})", "application/json");
        // The number still fits in 64 signed bits, so it reads as a valid integer and has to be
        // refused for its range.
        reply("/farfuture", 200, R"({"unixtime":9000000000000000000})", "application/json");
        runtime.prefs = prefs.get();
        runtime.http = &http;
        // Answers are handed over by Poll, so they arrive only while the runtime is ticking.
        runtime.AddPoller([this] { http.Poll(); });
        Node* node = runtime.CreateNode("FirebaseController");
        firebase = node->Add<FirebaseController>(Services{}, settings);
        runtime.Tick(kFrame);  // local defaults
    }

    // The server time with these endpoints ("" = none), started (its first fetch begins).
    WorldTime& Make(const std::string& primary, const std::string& backup) {
        // Replaces the addresses left by the local defaults, and does so before the component
        // exists, since its first tick reads them.
        firebase->timeAPIUrl = primary.empty() ? "" : server.Url(primary);
        firebase->timeAPIUrlBackup = backup.empty() ? "" : server.Url(backup);
        auto* time = runtime.CreateNode("WorldTime")->Add<WorldTime>();
        runtime.Tick(kFrame);
        return *time;
    }

    bool Settled() { return PumpUntil(runtime, [this] { return http.InFlight() == 0; }); }
    int Hits(const std::string& path) { return hits.at(path).load(); }

    testing::LogCatcher quiet;  // the pack-less defaults warn
    LoopbackServer server;
    std::map<std::string, std::atomic<int>> hits;  // by path; every path is in it before serving
    Settings settings;
    std::unique_ptr<Prefs> prefs = Prefs::Open(":memory:");
    Http http;
    // Declared after the store, the HTTP client and the settings, so it is destroyed before them
    // and its components never outlive what they point to.
    Runtime runtime;
    FirebaseController* firebase = nullptr;
};

TEST_F(WorldTimeTest, NowIsTheFetchedTimePlusWholeSteadySecondsSinceTheFetch) {
    // With no addresses, no fetch can overwrite the fields set by hand below.
    WorldTime& time = Make("", "");
    time.currentState = WorldTime::State::Success;
    time.lastFetchUnixTime = 1700000000;
    time.totalSecondSinceLoad = 12.7;
    runtime.GetClock().SetPaused(true);                // game time stands still...
    runtime.GetClock().SetDeviceUtc(946684800);        // ...and the player moves the device clock
    // Ticks by the difference, so the steady clock lands on 30.2 however much the set-up has
    // already used.
    runtime.Tick(30.2 - runtime.GetClock().SteadySeconds());
    ASSERT_NEAR(runtime.GetClock().SteadySeconds(), 30.2, 1e-9);
    // Both readings lose their fraction before the subtraction: 30 - 12 gives 18 seconds.
    // Subtracting first would give 17.5 and so 17.
    EXPECT_EQ(time.GetCurrentUnixTime(), 1700000000 + 30 - 12);
}

TEST_F(WorldTimeTest, DaysRoundDownToTheirStartAndUpToTheNext) {
    struct Case {
        int64_t t, down, up, day;
    } cases[] = {
        {2 * kDay + 5, 2 * kDay, 3 * kDay, 2},
        {2 * kDay, 2 * kDay, 3 * kDay, 2},  // exactly midnight rounds up to the following one
        {kDay - 1, 0, kDay, 0},
        {0, 0, kDay, 0},
    };
    // For 2 days and 5 seconds, 172805 goes down to 172800 and up to 259200, and the day number is
    // 2. Rounding up always moves forward, even from an exact midnight.
    for (const Case& c : cases) {
        EXPECT_EQ(WorldTime::RoundDownUnixTime(c.t), c.down) << c.t;
        EXPECT_EQ(WorldTime::RoundUpUnixTime(c.t), c.up) << c.t;
        EXPECT_EQ(WorldTime::GetDayFromUnixTime(c.t), c.day) << c.t;
    }
    EXPECT_EQ(WorldTime::ConvertUnixToDateTime(1700000000), (CivilTime{2023, 11, 14, 22, 13, 20}));
}

TEST_F(WorldTimeTest, AGoodAnswerIsHeldWithTheSteadyClockOfItsArrival) {
    WorldTime& time = Make("/time", "/backup");
    ASSERT_TRUE(PumpUntil(runtime, [&] { return time.currentState == WorldTime::State::Success; }));
    EXPECT_EQ(time.lastFetchUnixTime, 1700000000);
    EXPECT_EQ(time.realTime, (CivilTime{2023, 11, 14, 22, 13, 20}));
    EXPECT_DOUBLE_EQ(time.totalSecondSinceLoad, runtime.GetClock().SteadySeconds()) << "parsed in this frame";
    // A good primary answer must not cost a second request.
    EXPECT_EQ(Hits("/backup"), 0);
    runtime.Tick(5.5);
    EXPECT_EQ(time.GetCurrentUnixTime(),
              1700000000 + int64_t(runtime.GetClock().SteadySeconds()) - int64_t(time.totalSecondSinceLoad));
    EXPECT_EQ(time.GetCurrentDateTime(), (CivilTime{2023, 11, 14, 22, 13, 25}));
}

TEST_F(WorldTimeTest, TheStatusIsNotReadOnlyTheBody) {
    WorldTime& time = Make("/notfound", "/backup");
    // The 404 answer has a readable time in its body, and that is enough: the backup is not asked.
    ASSERT_TRUE(Settled());
    EXPECT_EQ(time.currentState, WorldTime::State::Success);
    EXPECT_EQ(time.lastFetchUnixTime, 1700000900);
    EXPECT_EQ(Hits("/backup"), 0);
}

TEST_F(WorldTimeTest, APrimaryThatDoesNotParseFallsBackToTheBackupOnce) {
    struct Case {
        const char* primary;
        const char* backup;
        WorldTime::State state;
        // Counts only the /backup path. The row with /html in both places does send a backup
        // request, but it shows up under /html.
        int backupHits;
    } cases[] = {
        {"/html", "/backup", WorldTime::State::Success, 1},
        {"/notime", "/backup", WorldTime::State::Success, 1},  // JSON without a time is no time
        {"/farfuture", "/backup", WorldTime::State::Success, 1},  // past year 9999 is no time
        {"/html", "/html", WorldTime::State::Failed, 0},
        {"/html", "", WorldTime::State::Failed, 0},
    };
    for (const Case& c : cases) {
        // The server and its counters are shared by all the cases, so they start again from zero
        // for each.
        for (auto& [path, n] : hits) n = 0;
        WorldTime& time = Make(c.primary, c.backup);
        ASSERT_TRUE(Settled()) << c.primary;
        EXPECT_EQ(time.currentState, c.state) << c.primary << " then " << c.backup;
        EXPECT_EQ(Hits("/backup"), c.backupHits) << c.primary << " then " << c.backup;
        if (c.state == WorldTime::State::Failed) {
            // A failed fetch leaves a defined date behind, the minimum one, not an unset value.
            EXPECT_EQ(time.realTime, WorldTime::ConvertUnixToDateTime(WorldTime::kMinDateTimeUnix));
            // With the same path as primary and backup, it is hit twice, once in each role. With
            // no backup it is hit once, so a failure is not repeated in a loop.
            EXPECT_EQ(Hits("/html"), std::string(c.backup) == "/html" ? 2 : 1);
        } else {
            EXPECT_EQ(time.lastFetchUnixTime, 1700000500);
        }
        // Removed at once, so that this clock takes no part in the next case, which makes another
        // one on the same controller.
        runtime.DestroyImmediate(&time.GetNode());
    }
}

TEST_F(WorldTimeTest, NoPrimaryOrNoNetworkMeansNoRequest) {
    {
        // A backup alone is not used: without a primary the fetch fails before any request.
        WorldTime& time = Make("", "/backup");
        runtime.RunFrames(10, kFrame);
        EXPECT_EQ(time.currentState, WorldTime::State::Failed);
        runtime.DestroyImmediate(&time.GetNode());
    }
    runtime.GetDevice().reachability = Reachability::None;
    WorldTime& time = Make("/time", "/backup");
    runtime.RunFrames(10, kFrame);
    EXPECT_EQ(time.currentState, WorldTime::State::Failed);
    // The counters have not been reset since the first half, so this also covers the backup there.
    EXPECT_EQ(Hits("/time") + Hits("/backup"), 0);
    EXPECT_EQ(http.InFlight(), 0u);
}

TEST_F(WorldTimeTest, FetchesAgainAfterTheRemoteValuesOnlyWhileFailed) {
    WorldTime& time = Make("/html", "");
    ASSERT_TRUE(Settled());
    ASSERT_EQ(time.currentState, WorldTime::State::Failed);
    // The clock installs this hook on the controller. It returns true when it starts a new fetch
    // and false when a time is already held.
    ASSERT_TRUE(firebase->restartServerTimeIfFailed);
    // The freshly configured endpoints are used.
    firebase->timeAPIUrl = server.Url("/time");
    EXPECT_TRUE(firebase->restartServerTimeIfFailed());
    ASSERT_TRUE(Settled());
    EXPECT_EQ(time.currentState, WorldTime::State::Success);
    EXPECT_FALSE(firebase->restartServerTimeIfFailed()) << "a held time is not fetched again";
    runtime.RunFrames(5, kFrame);
    EXPECT_EQ(Hits("/time"), 1);
}

TEST_F(WorldTimeTest, ReturningToTheForegroundRetriesOnceTheValuesAreIn) {
    WorldTime& time = Make("/html", "");
    ASSERT_TRUE(Settled());
    firebase->timeAPIUrl = server.Url("/time");
    runtime.FocusChanged(true);  // values not read yet: no retry
    runtime.RunFrames(5, kFrame);
    EXPECT_EQ(Hits("/time"), 0);
    // Returning to the foreground retries only with this flag set; the first return, without it,
    // sent nothing.
    firebase->isInitialize = true;
    runtime.CreateNode("LogTrackingEvent")->Add<LogTrackingEvent>(nullptr);  // keeps the property
    runtime.FocusChanged(true);
    ASSERT_TRUE(PumpUntil(runtime, [&] { return time.currentState == WorldTime::State::Success; }));
    // The default of -1 tells a written 0 from a property that was never stored.
    EXPECT_EQ(prefs->GetInt("is_offline", -1), 0) << "the offline property is refreshed first";
}

TEST_F(WorldTimeTest, AnAnswerGivenByHandIsHeldAsAFetchedOneAndNoFetchOverwritesIt) {
    WorldTime& time = Make("/time", "");  // its fetch is on the way
    runtime.Tick(2.25);
    time.AnswerAsFetched(1800000000, "test");
    EXPECT_DOUBLE_EQ(time.totalSecondSinceLoad, runtime.GetClock().SteadySeconds());
    EXPECT_FALSE(time.Fetching());
    // The HTTP request itself still runs to its end after the clock has stopped waiting for it.
    // Letting it finish here gives a late answer the chance to do harm.
    ASSERT_TRUE(Settled());
    runtime.RunFrames(3, kFrame);
    EXPECT_EQ(time.currentState, WorldTime::State::Success);
    EXPECT_EQ(time.lastFetchUnixTime, 1800000000) << "the stopped fetch does not overwrite it";
    // Worked out before the tick for the moment after it, cutting each reading to whole seconds
    // separately as the clock does.
    const int64_t elapsed = int64_t(runtime.GetClock().SteadySeconds() + 10) - int64_t(time.totalSecondSinceLoad);
    runtime.Tick(10);
    EXPECT_EQ(time.GetCurrentUnixTime(), 1800000000 + elapsed);

    // Moved forward: both readings follow and the steady clock keeps running from there.
    ASSERT_TRUE(time.AdvanceHeldTime(kDay));
    EXPECT_EQ(time.GetCurrentUnixTime(), 1800000000 + elapsed + kDay);
    EXPECT_EQ(time.realTime, WorldTime::ConvertUnixToDateTime(1800000000 + kDay));
    // Moving back and moving past the last allowed second are both refused, and the reading below
    // shows that a refused move changes nothing.
    EXPECT_FALSE(time.AdvanceHeldTime(-1));
    EXPECT_FALSE(time.AdvanceHeldTime(kLastUnixSecond)) << "past year 9999";
    EXPECT_EQ(time.GetCurrentUnixTime(), 1800000000 + elapsed + kDay);

    // An empty answer stands for a failed fetch: the held time is dropped, so there is nothing
    // left to move forward.
    time.AnswerAsFetched(std::nullopt, "test");
    EXPECT_EQ(time.currentState, WorldTime::State::Failed);
    EXPECT_EQ(time.realTime, WorldTime::ConvertUnixToDateTime(WorldTime::kMinDateTimeUnix));
    EXPECT_FALSE(time.AdvanceHeldTime(1)) << "no time is held";
}

TEST_F(WorldTimeTest, CountsFrameTimeUntilTheMenuFirstShows) {
    WorldTime& time = Make("", "");
    // Make has already run a frame that was counted, so the test measures growth from here: 30
    // frames of 1/60 s add 0.5 seconds.
    double before = time.totalSecondToShowMenu;
    runtime.RunFrames(30, kFrame);
    EXPECT_NEAR(time.totalSecondToShowMenu - before, 0.5, 1e-4);
    // Once the menu has shown, the total is frozen: 30 more frames leave it at the same 0.5.
    firebase->isFirstLoadMenu = true;
    runtime.RunFrames(30, kFrame);
    EXPECT_NEAR(time.totalSecondToShowMenu - before, 0.5, 1e-4);
}

}  // namespace
}  // namespace vestara

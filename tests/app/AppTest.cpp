/*
 * Starts whole App instances headless on temporary data folders and checks the wiring, the
 * repeatability, the first run up to the menu and what is kept between runs. Tests build their
 * options with TestOptions and call Start before they touch the runtime. From there they read
 * state directly, send text commands through a Driver, or let a Presenter end the run.
 */
#include "app/App.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/Driver.h"
#include "app/Presenter.h"
#include "engine/Device.h"
#include "engine/Runtime.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/analytics/TrackingParameter.h"
#include "io/Prefs.h"
#include "io/Settings.h"
#include "support/TempDir.h"

namespace vestara {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

using testing::TempDir;

// Seed, clock and time zone are fixed so that a run does not depend on the machine or the moment.
// Only the path is taken from the TempDir, so the caller keeps the TempDir alive as long as the
// app.
Options TestOptions(const TempDir& dir) {
    Options o;
    o.headless = true;
    o.dataDir = (dir.Path() / "data").string();
    o.content = VESTARA_CONTENT;
    o.seed = 1;
    o.time = 1700000000;
    o.tzOffset = 0;
    o.logLevel = LogLevel::Warn;
    return o;
}

// An answer that is not valid JSON makes parse throw, which fails the test at that command.
json Ask(Driver& driver, const std::string& line) { return json::parse(driver.Handle(line)); }

TEST(App, StartsOnTheBootSceneWithEverythingWired) {
    TempDir dir;
    Options o = TestOptions(dir);
    o.server = "http://127.0.0.1:9999";
    o.fps = 30;
    App app(o);
    std::string error;
    ASSERT_TRUE(app.Start(error)) << error;
    Runtime& rt = app.GetRuntime();
    EXPECT_EQ(rt.GetScenes().ActiveName(), "Boot");
    EXPECT_EQ(rt.GetScenes().ActiveIndex(), 0);
    // Compares addresses: the runtime must point at the app's own preferences, not at a second
    // copy.
    EXPECT_EQ(rt.prefs, &app.GetPrefs());
    EXPECT_NE(rt.http, nullptr);
    EXPECT_NE(rt.assets, nullptr);
    EXPECT_TRUE(fs::exists(dir.Path() / "data" / "prefs.db"));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "data" / "files"));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "data" / "cache"));
    EXPECT_EQ(rt.GetClock().DeviceUtcUnix(), 1700000000);
    EXPECT_EQ(&rt.GetDevice(), &app.GetDevice());
    EXPECT_EQ(rt.GetDevice().screenSize, Vec2(750, 1334));
    EXPECT_EQ(rt.GetDevice().NotchHeight(), 0);
    EXPECT_DOUBLE_EQ(app.FrameDt(), 1.0 / 30);
    // The server override points the endpoints at the one server.
    EXPECT_EQ(app.GetSettings().Get("server_api_url").rfind("http://127.0.0.1:9999", 0), 0u)
        << app.GetSettings().Get("server_api_url");
    EXPECT_TRUE(rt.GetScenes().Has("MainMenu"));
    EXPECT_TRUE(rt.GetScenes().Has("GamePlay"));
}

TEST(App, TheSameSeedDrawsTheSameNumbers) {
    // Two folders, because both apps are alive at once and each keeps its own data; only the seed
    // is meant to tie their numbers together.
    TempDir a, b;
    App first(TestOptions(a)), second(TestOptions(b));
    std::string error;
    ASSERT_TRUE(first.Start(error) && second.Start(error)) << error;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(first.GetRuntime().Random().gameplay.Next(), second.GetRuntime().Random().gameplay.Next());
}

// The analytics user id a fresh install started with these options makes for its first event.
std::string FirstUserId(const Options& o) {
    App app(o);
    std::string error;
    EXPECT_TRUE(app.Start(error)) << error;
    // The channel is a static pointer, so it is read only after Start, and the app that goes with
    // it lives until this function returns.
    LogTrackingEvent* channel = LogTrackingEvent::instance;
    EXPECT_NE(channel, nullptr);
    if (!channel) return {};
    // The id is read back from the preferences after this event, since logging it is what creates
    // the id.
    channel->LogEvent("start_match", {TrackingParameter("level", 0)});
    return app.GetPrefs().GetString(LogTrackingEvent::kUuidKey);
}

TEST(App, InstallsOpenedInTheSameMillisecondGetTheirOwnUserIdUnlessTheSeedIsGiven) {
    for (bool seedGiven : {false, true}) {
        SCOPED_TRACE(seedGiven ? "--seed given" : "seed from the clock");
        TempDir a, b;
        Options first = TestOptions(a), second = TestOptions(b);  // the same device clock
        // With no seed given, the two installs still share the clock value 1700000000, so the time
        // alone must not decide the id.
        if (!seedGiven) first.seed = second.seed = std::nullopt;
        const std::string one = FirstUserId(first), two = FirstUserId(second);
        // 36 characters is the length of a UUID in text form: 32 hex digits and 4 hyphens. It also
        // rules out two empty ids passing as equal.
        ASSERT_EQ(one.size(), 36u);
        // One check serves both rounds: ids must match when the seed is given and differ when it
        // is not.
        EXPECT_EQ(one == two, seedGiven) << one << " / " << two;
    }
}

TEST(App, RefusesToStartWithoutAContentPack) {
    TempDir dir;
    Options o = TestOptions(dir);
    // The folder is never created, so Start has to return false and name the content in its error.
    o.content = (dir.Path() / "missing").string();
    App app(o);
    std::string error;
    EXPECT_FALSE(app.Start(error));
    EXPECT_NE(error.find("content"), std::string::npos) << error;
}

TEST(App, BootsToTheMainMenuOnceConsentIsGiven) {
    TempDir dir;
    App app(TestOptions(dir));
    std::string error;
    ASSERT_TRUE(app.Start(error)) << error;
    Driver driver(app.GetRuntime(), app.FrameDt());
    EXPECT_EQ(Ask(driver, "node Boot/LoadingUI/ver")["text"], "Version: " + app.GetDevice().appVersion + "_");
    // The first run asks for consent; the menu waits for it past the loading animation.
    ASSERT_EQ(Ask(driver, "until consentAccept 2")["ok"], true);
    // Steps on after the consent button has appeared, to show that the scene stays on Boot for
    // lack of an answer and not for lack of time.
    Ask(driver, "step 3");
    EXPECT_EQ(Ask(driver, "scene")["scene"], "Boot");
    ASSERT_EQ(Ask(driver, "tap consentAccept")["ok"], true);
    Ask(driver, "step 0.1");
    EXPECT_EQ(Ask(driver, "scene")["scene"], "MainMenu");
    EXPECT_EQ(Ask(driver, "node txtSoftCurrency")["text"], "1000");
    EXPECT_EQ(Ask(driver, "node playerName")["text"], app.GetPrefs().GetString("PLAYER_NAME"));
}

class CountingPresenter : public Presenter {
public:
    // Returns true on calls 1 and 2 and false on call 3. A frame is drawn only after a true
    // answer, hence 3 pumps and 2 draws in the test below.
    bool PumpEvents(Runtime&) override { return ++pumps < 3; }
    void Draw(Runtime&) override { ++draws; }
    bool Screenshot(const std::string&, std::string&) override { return true; }
    int pumps = 0, draws = 0;
};

TEST(App, APresenterDrawsEveryFrameUntilItsWindowCloses) {
    TempDir dir;
    App app(TestOptions(dir));
    std::string error;
    ASSERT_TRUE(app.Start(error)) << error;
    CountingPresenter presenter;
    EXPECT_EQ(app.RunPresented(presenter), 0);
    EXPECT_EQ(presenter.pumps, 3);
    EXPECT_EQ(presenter.draws, 2);
    // The presenter is declared after the app and so is destroyed first; the app must not keep a
    // pointer to it once the run ends.
    EXPECT_EQ(app.GetPresenter(), nullptr);
}

TEST(App, PreferencesSurviveARestart) {
    TempDir dir;
    {
        App app(TestOptions(dir));
        std::string error;
        ASSERT_TRUE(app.Start(error)) << error;
        // No save is asked for here. Leaving the scope destroys the app, and the second one opens
        // the same folder and must find the value.
        app.GetPrefs().SetString("player", "Ada");
    }
    App again(TestOptions(dir));
    std::string error;
    ASSERT_TRUE(again.Start(error)) << error;
    EXPECT_EQ(again.GetPrefs().GetString("player"), "Ada");
}

}  // namespace
}  // namespace vestara

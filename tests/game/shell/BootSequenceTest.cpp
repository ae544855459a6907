// The boot scene on the shipped content with recording services: when the main menu may open,
// what is logged, and what the menu's top bar shows.
#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "engine/Node.h"
#include "engine/Prefabs.h"
#include "engine/Runtime.h"
#include "engine/SpriteLibrary.h"
#include "engine/UIText.h"
#include "game/config/FirebaseController.h"
#include "game/shell/BootManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/ModelLoading.h"
#include "game/shell/ShellScenes.h"
#include "io/Assets.h"
#include "io/Prefs.h"
#include "io/Settings.h"
#include "services/FakeAnalytics.h"
#include "services/FakeConsent.h"
#include "services/FakeRemoteConfig.h"
#include "services/FakeSocial.h"
#include "services/ServiceTestSupport.h"

namespace vestara {
namespace {

// One step of game time, about 16.7 ms; the time windows in the tests allow for a few such steps.
constexpr double kFrame = 1.0 / 60;

// Wires the boot, menu and match scenes to one runtime and fake services. Member order matters:
// the runtime and assets come before the sprites, prefabs and fakes that are given their
// addresses, so they are built first and destroyed last.
class BootSequenceTest : public ::testing::Test {
protected:
    BootSequenceTest()
        : assets(VESTARA_CONTENT),
          sprites(&assets),
          prefabs(runtime, &assets, &sprites),
          consent(&runtime),
          social(&runtime),
          remote(&runtime) {
        runtime.prefs = prefs.get();
        runtime.assets = &assets;
        runtime.sprites = &sprites;
        remote.fetchAnswer = FakeRemoteConfig::Answer::Never;  // offline
        context.services = {&remote, &analytics, &consent, &social};
        context.settings = &settings;
        context.prefabs = &prefabs;
        context.sprites = &sprites;
        Scenes& scenes = runtime.GetScenes();
        // The builders capture the fixture and read the context when they run, so the context has
        // to be filled before a scene is loaded.
        scenes.Register(0, ShellScenes::kBoot, [this](Node& root) { ShellScenes::BuildBoot(root, context); });
        scenes.Register(1, ShellScenes::kMainMenu, [this](Node& root) { ShellScenes::BuildMainMenu(root, context); });
        scenes.Register(2, ShellScenes::kGamePlay, [this](Node& root) { ShellScenes::BuildGamePlay(root, context); });
    }

    // The tick after the load lets the boot scene start before a test looks at it. A failed ASSERT
    // here leaves only this helper, not the test that called it.
    void Boot() {
        ASSERT_TRUE(assets.Valid()) << VESTARA_CONTENT;
        runtime.GetScenes().Load(0);
        runtime.Tick(kFrame);
    }
    // Runs until the given game time; false when the main menu opened before it.
    bool StaysOnBootUntil(double time) {
        // The scene is checked after each tick, so the last check can fall up to one frame past
        // the given time. Any scene other than Boot ends the wait.
        while (runtime.GetClock().GameTime() < time) {
            runtime.Tick(kFrame);
            if (Scene() != "Boot") return false;
        }
        return true;
    }
    // Gives the game time of the first tick that leaves the main menu active, or -1 when the limit
    // is reached first. Callers therefore test for a value above 0. The limit is a point on the
    // game clock, not a duration from the call.
    double MenuOpensAt(double limit) {
        while (runtime.GetClock().GameTime() < limit) {
            runtime.Tick(kFrame);
            if (Scene() == "MainMenu") return runtime.GetClock().GameTime();
        }
        return -1;
    }
    std::string Scene() { return runtime.GetScenes().ActiveName(); }

    testing::LogCatcher log;
    std::unique_ptr<Prefs> prefs = Prefs::Open(":memory:");
    Settings settings = Settings::FromJsonText(R"({"time_api_url":""})");
    Runtime runtime;
    Assets assets;
    SpriteLibrary sprites;
    Prefabs prefabs;
    FakeConsent consent;
    FakeSocial social;
    FakeRemoteConfig remote;
    FakeAnalytics analytics;
    ShellContext context;
};

TEST_F(BootSequenceTest, ConsentFirstOpensTheMenuAtTheAnimationsEnd) {
    consent.delaySeconds = 0.2;  // update, then the form: done at about 0.4 s
    Boot();
    ASSERT_TRUE(BootManager::instance);
    // By 1.0 s the three service flags are set and isAnimationDone is still false, so the
    // animation is what the boot is waiting for. The menu then has to open at about 2 s, within a
    // window of some six frames.
    ASSERT_TRUE(StaysOnBootUntil(1.0));
    EXPECT_TRUE(BootManager::instance->consentDone);
    EXPECT_TRUE(BootManager::instance->isATTDone);
    EXPECT_TRUE(BootManager::instance->fbDone);
    EXPECT_EQ(social.launches, 1);
    EXPECT_FALSE(BootManager::instance->isAnimationDone);
    EXPECT_TRUE(StaysOnBootUntil(1.95));
    double opened = MenuOpensAt(3);
    EXPECT_GT(opened, 1.99);
    EXPECT_LT(opened, 2.1);
}

TEST_F(BootSequenceTest, AnimationFirstOpensTheMenuWhenConsentCompletes) {
    consent.delaySeconds = 2.0;  // done at about 4 s
    Boot();
    ASSERT_TRUE(StaysOnBootUntil(2.5));
    EXPECT_TRUE(BootManager::instance->isAnimationDone);
    EXPECT_FALSE(BootManager::instance->consentDone);
    // The animation was over by 2.5 s, so consent alone holds the boot here. Its two steps of 2.0
    // s each end at about 4.0 s, and the menu must follow within 0.2 s.
    ASSERT_TRUE(StaysOnBootUntil(3.9));
    double opened = MenuOpensAt(6);
    EXPECT_GT(opened, 3.99);
    EXPECT_LT(opened, 4.2);
    EXPECT_EQ(consent.decision, ConsentDecision::Accepted);
}

TEST_F(BootSequenceTest, AFailingConsentStillLetsTheGameIn) {
    // A failed consent update counts as an answer: the boot goes on, and the error text reaches
    // the log.
    consent.updateError = "no form available";
    Boot();
    EXPECT_GT(MenuOpensAt(3), 0);
    EXPECT_TRUE(log.Has("no form available"));
}

TEST_F(BootSequenceTest, ASocialPlatformThatNeverAnswersHoldsTheBootOnlyUntilItsTimeOut) {
    social.neverInitialize = true;
    Boot();
    // The boot must still be showing when the time-out is reached; the two seconds added below
    // leave room for the switch after it.
    ASSERT_TRUE(StaysOnBootUntil(BootManager::kSocialTimeoutSeconds));
    EXPECT_GT(MenuOpensAt(BootManager::kSocialTimeoutSeconds + 2), 0);
    EXPECT_TRUE(log.Has("did not initialise"));
}

TEST_F(BootSequenceTest, LogsTheLoadingOfTheAppAndStartsTimingHome) {
    Boot();
    ASSERT_GT(MenuOpensAt(3), 0);
    runtime.RunFrames(3, kFrame);
    std::vector<std::string> loading;
    // Keeps the loading events in the order they were logged. Parameters are read by position, and
    // std::get throws if one has another type, so a reordered event fails the test.
    for (const auto& e : analytics.events) {
        if (e.name != "loading_start" && e.name != "loading_finish") continue;
        const std::string placement = std::get<std::string>(e.params[0].value);
        loading.push_back(e.name + " " + placement);
        if (e.name == "loading_finish" && placement == "app_open") {
            EXPECT_EQ(std::get<int64_t>(e.params[1].value), 1);
            // The duration is in milliseconds: the 2 s animation gives 2000, and 60 either way is
            // under four frames.
            EXPECT_NEAR(double(std::get<int64_t>(e.params[2].value)), 2000, 60) << "from boot start to the switch";
        }
    }
    EXPECT_EQ(loading, (std::vector<std::string>{"loading_start app_open", "loading_finish app_open",
                                                 "loading_start home", "loading_finish home"}));
    // The remote configuration was started by the boot (fetch still out: the values stay local).
    EXPECT_FALSE(FirebaseController::instance->isInitialize);
    EXPECT_NE(std::find(remote.calls.begin(), remote.calls.end(), "Fetch"), remote.calls.end());
    // The extra frames spent in the menu must not log the first-time event again.
    EXPECT_EQ(analytics.Count("main_menu_first_time_loaded"), 1);
    EXPECT_TRUE(FirebaseController::instance->isFirstLoadMenu);
}

TEST_F(BootSequenceTest, TheMenusTopBarFollowsTheProfile) {
    Boot();
    ASSERT_GT(MenuOpensAt(3), 0);
    runtime.RunFrames(2, kFrame);
    ASSERT_TRUE(GameManager::instance);
    // Looks the node up on every call, so it also works after the menu has been rebuilt. A missing
    // node or text gives a marker that fails the comparison instead of a null access.
    auto text = [this](const char* path) {
        Node* n = runtime.FindPath(std::string("MainMenu/home/panelSafe/topBar/") + path);
        return n && n->Get<UIText>() ? n->Get<UIText>()->text : std::string("<missing>");
    };
    EXPECT_EQ(text("playerName"), prefs->GetString("PLAYER_NAME"));
    EXPECT_EQ(text("softCurrencyBar/txtSoftCurrency"), "1000");
    EXPECT_EQ(text("hardCurrencyBar/txtHardCurrency"), "10");
    EXPECT_EQ(text("trophyBar/txtTrophies"), "0");
    // No frame is run before the check: the setter itself updates the connected bar.
    GameManager::instance->softCurrencyChanged(1234);
    EXPECT_EQ(text("softCurrencyBar/txtSoftCurrency"), "1234");

    // Back to the menu from a match: the same profile, the bar shows what it holds.
    GameManager* profile = GameManager::instance;
    runtime.GetScenes().Load("GamePlay");
    runtime.RunFrames(2, kFrame);
    profile->hardCurrencyChanged(77);  // no bar exists now
    runtime.GetScenes().Load(1);
    runtime.RunFrames(2, kFrame);
    // The same object must survive both scene changes. The new bar shows 77, which was set while
    // no bar existed, so it reads the held value when it is built.
    EXPECT_EQ(GameManager::instance, profile);
    EXPECT_EQ(text("hardCurrencyBar/txtHardCurrency"), "77");
    EXPECT_EQ(text("softCurrencyBar/txtSoftCurrency"), "1234");
}

TEST_F(BootSequenceTest, TheMusicStartsWithTheBootAndKeepsPlayingIntoTheMenu) {
    Boot();
    const Audio& audio = runtime.GetAudio();
    EXPECT_TRUE(audio.MusicPlaying());
    EXPECT_EQ(audio.MusicClip(), "bgm_home");
    // Checks that music is still playing after the scene switch; the clip is not compared again.
    ASSERT_GT(MenuOpensAt(3), 0);
    EXPECT_TRUE(audio.MusicPlaying());
}

TEST_F(BootSequenceTest, MusicSwitchedOffStaysOffFromTheStart) {
    // Written before the boot scene loads, so the setting is already off when the music would
    // start.
    prefs->SetInt("MUSIC", 0);
    Boot();
    ASSERT_GT(MenuOpensAt(3), 0);
    EXPECT_FALSE(runtime.GetAudio().MusicPlaying());
}

// The remote value need not equal the stored country: VN with ID stored gives the alternative, but
// ID with VN stored does not. ALL switches it off even when ID is stored.
TEST(ModelLoading, TheAlternativePictureNeedsACountryFilterAndTheStoredCountry) {
    struct Case {
        const char* remote;
        const char* stored;
        bool alternative;
    } cases[] = {{"ALL", "ID", false}, {"ID", "ID", true}, {"VN", "ID", true}, {"ID", "", false}, {"ID", "VN", false}};
    for (const Case& c : cases)
        EXPECT_EQ(ModelLoading::UsesAlternative(c.remote, c.stored), c.alternative) << c.remote << " " << c.stored;
}

}  // namespace
}  // namespace vestara

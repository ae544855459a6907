#include "game/shell/GameManager.h"

#include <gtest/gtest.h>

#include <regex>

#include "engine/Device.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/config/FirebaseController.h"
#include "game/shell/PlayerPrefsX.h"
#include "io/Prefs.h"
#include "io/Settings.h"
#include "services/FakeAnalytics.h"
#include "services/ServiceTestSupport.h"

namespace vestara {
namespace {

constexpr double kFrame = 1.0 / 60;

SpritePtr Avatar(const char* name) {
    Image image;
    image.width = image.height = 1;
    image.rgba = {255, 255, 255, 255};
    return Sprite::FromImage(image, name);
}

// One launch of the game up to the main menu's profile, on a shared preference store.
struct Launch {
    Launch(Prefs& prefs, uint64_t seed, int32_t initCash = 1000) : runtime(RuntimeConfig{seed}) {
        runtime.prefs = &prefs;
        channel = runtime.CreateNode("LogTrackingEvent")->Add<LogTrackingEvent>(&analytics);
        firebase = runtime.CreateNode("FirebaseController")->Add<FirebaseController>(Services{}, settings);
        firebase->init_softCurrency = initCash;
        runtime.Tick(kFrame);
    }
    GameManager& Profile() {
        auto* profile = runtime.CreateNode("GameManager")->Add<GameManager>();
        profile->sampleAvatars = {Avatar("a0"), Avatar("a1")};
        runtime.Tick(kFrame);
        return *profile;
    }
    Settings settings;
    FakeAnalytics analytics;
    Runtime runtime;
    LogTrackingEvent* channel = nullptr;
    FirebaseController* firebase = nullptr;
};

class GameManagerTest : public ::testing::Test {
protected:
    testing::LogCatcher quiet;
    std::unique_ptr<Prefs> prefs = Prefs::Open(":memory:");
};

TEST_F(GameManagerTest, AFreshInstallNamesThePlayerOnceAndStoresTheStartingBalances) {
    std::string name;
    {
        Launch launch(*prefs, 1, 1500);
        GameManager& profile = launch.Profile();
        name = prefs->GetString("PLAYER_NAME");
        EXPECT_TRUE(std::regex_match(name, std::regex("Player[1-9][0-9]{5}"))) << name;
        EXPECT_EQ(profile.playerName, name);
        EXPECT_EQ(prefs->GetInt("cur_cash", -1), 1500) << "the remote starting cash";
        EXPECT_EQ(prefs->GetInt("cur_gem", -1), 10);
        EXPECT_EQ(profile.softCurrencyChanged(), 1500);
        EXPECT_EQ(profile.trophiesChanged(), 0);
        EXPECT_EQ(launch.analytics.userProperties["cur_cash"], "1500");
        EXPECT_EQ(launch.analytics.userProperties["is_offline"], "0");
        EXPECT_EQ(profile.playerAvatar->Name(), "a0");
    }
    Launch next(*prefs, 2, 99);
    GameManager& profile = next.Profile();
    EXPECT_EQ(prefs->GetString("PLAYER_NAME"), name) << "the same name on the next start";
    EXPECT_NE(profile.defaultName, name) << "a new default is drawn each start";
    EXPECT_EQ(profile.playerName, name);
    EXPECT_EQ(profile.softCurrencyChanged(), 1500) << "a stored balance wins over the remote start";
}

TEST_F(GameManagerTest, SettersShowOnConnectedDisplaysStoreAndMirror) {
    Launch launch(*prefs, 1);
    GameManager& profile = launch.Profile();
    profile.softCurrencyChanged(profile.softCurrencyChanged() - 250);  // no display exists: only the store
    EXPECT_EQ(prefs->GetInt("cur_cash"), 750);
    std::vector<int32_t> shown;
    {
        ScopedConnection display = profile.hardCurrencyDisplays.Connect([&](int32_t v) { shown.push_back(v); });
        profile.hardCurrencyChanged(25);
    }
    profile.hardCurrencyChanged(30);  // that display is gone
    EXPECT_EQ(shown, std::vector<int32_t>{25});
    EXPECT_EQ(prefs->GetInt("cur_gem"), 30);
    EXPECT_EQ(launch.analytics.userProperties["cur_gem"], "30");

    // Trophies mirror what the match stored, not the value shown.
    prefs->SetInt("cur_level", 4);
    profile.trophiesChanged(5);
    EXPECT_EQ(profile.trophies, 5);
    EXPECT_EQ(prefs->GetInt("cur_level"), 4);
    EXPECT_EQ(launch.analytics.userProperties["cur_level"], "4");

    launch.runtime.GetDevice().reachability = Reachability::None;
    profile.softCurrencyChanged(1);
    EXPECT_EQ(launch.analytics.userProperties["is_offline"], "1");
}

TEST_F(GameManagerTest, OpeningTheMenuAgainKeepsTheFirstProfile) {
    Launch launch(*prefs, 1);
    GameManager& profile = launch.Profile();
    profile.softCurrencyChanged(321);
    Node* again = launch.runtime.CreateNode("GameManager");
    again->Add<GameManager>();
    launch.runtime.Tick(kFrame);
    EXPECT_EQ(GameManager::instance, &profile);
    EXPECT_EQ(profile.softCurrencyChanged(), 321);
    EXPECT_EQ(prefs->GetInt("cur_cash"), 321);
}

TEST_F(GameManagerTest, CollectedRewardsAndTheAvatarSurviveARestart) {
    {
        Launch launch(*prefs, 1);
        GameManager& profile = launch.Profile();
        profile.SaveCollectedReward(3);
        profile.SaveCollectedReward(7);
        EXPECT_EQ(profile.levelUnlock.size(), 31u);
        EXPECT_EQ(profile.levelUnlock[2], 7);
    }
    EXPECT_EQ(PlayerPrefsX::GetIntArray(*prefs, "SAVE_COLLECTED_REWARD"), (std::vector<int32_t>{3, 7}));
    prefs->SetInt("AVATAR_ID", 1);
    {
        Launch launch(*prefs, 1);
        GameManager& profile = launch.Profile();
        EXPECT_TRUE(profile.FindCollectedReward(7));
        EXPECT_FALSE(profile.FindCollectedReward(4));
        EXPECT_EQ(profile.playerAvatar->Name(), "a1");
    }
    prefs->SetInt("AVATAR_ID", 9);  // not an avatar of the list: the first one
    Launch launch(*prefs, 1);
    EXPECT_EQ(launch.Profile().playerAvatar->Name(), "a0");
}

}  // namespace
}  // namespace vestara

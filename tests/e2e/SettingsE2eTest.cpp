// Settings through the real game binary: the music plays from the boot; on the settings panel of
// the home screen, switching sound off is silent and on is heard, a press ticks while vibration is
// on and not after it is switched off, the music switch stops the music and neither a rewarded ad
// nor a match load starts it again; the privacy page opens; the back key closes the panel; the
// choices hold after a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/DriverProcess.h"
#include "support/TempDir.h"

namespace vestara::testing {
namespace {

using json = nlohmann::json;

constexpr const char* kPrivacy = "https://www.example.com/vestara/privacy";
constexpr int kTask = 31;
constexpr const char* kPanel = "MainMenu/home/settingPanel/content/";

std::vector<std::string> Args(const TempDir& data) {
    return {VESTARA_BINARY, "--headless", "--drive", "--data-dir", data.Path().string(),
            "--content",    VESTARA_CONTENT, "--seed", "5",     "--time",     "1700000000"};
}

int Haptics(DriverProcess& game) { return game.Ask("device")["haptics"].get<int>(); }
bool Has(const json& list, const std::string& name) { return std::find(list.begin(), list.end(), name) != list.end(); }

TEST(SettingsE2e, TheSwitchesRuleTheSoundTheMusicAndTheTicksAndHoldAfterARestart) {
    TempDir data;
    {
        DriverProcess game(Args(data));
        ASSERT_TRUE(game.Started());
        ASSERT_EQ(game.Ask("until consentAccept 5")["ok"], true);
        ASSERT_EQ(game.Ask("tap consentAccept")["ok"], true);
        ASSERT_EQ(game.Ask("until MainMenu/home 20")["ok"], true) << game.Stderr();
        ASSERT_EQ(game.Ask("pref set IS_TUT_DONE int 1")["ok"], true);
        json audio = game.Ask("audio");
        EXPECT_EQ(audio["music"], "bgm_home");
        EXPECT_EQ(audio["playing"], true) << "the music plays from the boot";

        json opened = game.Ask("settings open");
        ASSERT_EQ(opened["ok"], true) << opened.dump();
        EXPECT_EQ(opened["panel"]["shown"], true);
        game.Ask("step 0.5");
        game.Ask("audio");  // what came before is not the switches'
        int haptics = Haptics(game);

        // Sound: off is silent, on is heard; each press ticks while vibration is on.
        ASSERT_EQ(game.Ask("tap soundSwitcher")["ok"], true);
        EXPECT_EQ(game.Ask("audio")["effects"], json::array()) << "switching sound off is silent";
        EXPECT_EQ(game.Ask("pref get SOUND")["value"], 0);
        EXPECT_EQ(Haptics(game), ++haptics);
        ASSERT_EQ(game.Ask("tap soundSwitcher")["ok"], true);
        EXPECT_EQ(game.Ask("audio")["effects"], json::array({"sfx_tap"})) << "switching sound on is heard";
        EXPECT_EQ(Haptics(game), ++haptics);

        // Vibration off: its own press and every later one stay still.
        ASSERT_EQ(game.Ask("tap vibrationSwitcher")["ok"], true);
        EXPECT_EQ(Haptics(game), haptics);
        ASSERT_EQ(game.Ask("tap musicSwitcher")["ok"], true);
        EXPECT_EQ(Haptics(game), haptics);
        audio = game.Ask("audio");
        EXPECT_EQ(audio["playing"], false) << "the music switch stops the music";
        EXPECT_EQ(audio["effects"], json::array({"sfx_tap", "sfx_tap"}));

        ASSERT_EQ(game.Ask("tap btnPrivacy")["ok"], true);
        json device = game.Ask("device");
        EXPECT_EQ(device["urls"], json::array({kPrivacy}));
        EXPECT_EQ(device["haptics"], haptics);

        ASSERT_EQ(game.Ask("back")["ok"], true);
        game.Ask("step 0.5");
        json settings = game.Ask("settings");
        EXPECT_EQ(settings["panel"]["shown"], false) << "the back key closes the panel";
        EXPECT_EQ(settings["music"], false);
        EXPECT_EQ(settings["sound"], true);
        EXPECT_EQ(settings["vibration"], false);
        EXPECT_TRUE(Has(game.Ask("audio")["effects"], "close_popup"));

        // A rewarded ad turns the volume down and up and never starts the music switched off.
        game.Ask("step 3");
        json shown = game.Ask("ads show More_Spin Spin");
        ASSERT_EQ(shown["shown"], true) << shown.dump();
        EXPECT_EQ(shown["music"], 0);
        game.Ask("step 5.5");
        ASSERT_EQ(game.Ask("tap adCloseBtn")["ok"], true);
        game.Ask("frames 2");
        audio = game.Ask("audio");
        EXPECT_EQ(audio["volume"], 1);
        EXPECT_EQ(audio["playing"], false) << "the ad's end leaves the music off";

        // A match loads with the music still off.
        json match = game.Ask("match " + std::to_string(kTask));
        ASSERT_EQ(match["ok"], true) << match.dump() << game.Stderr();
        game.Ask("step 2");
        EXPECT_EQ(game.Ask("audio")["playing"], false);
        EXPECT_EQ(game.Ask("quit")["ok"], true);
        EXPECT_EQ(game.Wait(), 0);
    }

    DriverProcess game(Args(data));
    ASSERT_TRUE(game.Started());
    ASSERT_EQ(game.Ask("until MainMenu/home 20")["ok"], true) << game.Stderr();
    EXPECT_EQ(game.Ask("audio")["playing"], false) << "music switched off stays off from the boot";
    json settings = game.Ask("settings open");
    ASSERT_EQ(settings["ok"], true) << settings.dump();
    EXPECT_EQ(settings["panel"]["music"], false);
    EXPECT_EQ(settings["panel"]["sound"], true);
    EXPECT_EQ(settings["panel"]["vibration"], false);
    game.Ask("step 0.5");
    EXPECT_EQ(game.Ask(std::string("node ") + kPanel + "musicRow/musicSwitcher/knob/label")["text"], "Off");
    EXPECT_EQ(game.Ask(std::string("node ") + kPanel + "soundRow/soundSwitcher/knob/label")["text"], "On");
    ASSERT_EQ(game.Ask("tap musicSwitcher")["ok"], true);
    json audio = game.Ask("audio");
    EXPECT_EQ(audio["playing"], true);
    EXPECT_EQ(audio["music"], "bgm_home");
    EXPECT_EQ(game.Ask("quit")["ok"], true);
    EXPECT_EQ(game.Wait(), 0);
}

}  // namespace
}  // namespace vestara::testing

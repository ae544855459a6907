// The driver on the run's recorded audio: the music and the effects since the last question.
#include <gtest/gtest.h>

#include "app/driver/DriverFixture.h"
#include "engine/Audio.h"

namespace vestara {
namespace {

using AudioCommandsTest = testing::DriverFixture;

TEST_F(AudioCommandsTest, AudioTellsTheMusicAndTheEffectsPlayedSinceItWasLastAsked) {
    Audio& audio = runtime.GetAudio();
    json a = Ask("audio");
    EXPECT_EQ(a["music"], "");
    EXPECT_EQ(a["playing"], false);
    EXPECT_EQ(a["effects"], json::array());

    audio.PlayMusic("bgm_menu", true);
    audio.SetMusicVolume(0.5f);
    audio.PlayEffect("tap_item");
    audio.PlayEffect("claim_gem");
    // Played a second time on purpose: the answer has to keep repeats and the order of play, so a
    // set of names would not do.
    audio.PlayEffect("tap_item");
    a = Ask("audio");
    EXPECT_EQ(a["music"], "bgm_menu");
    EXPECT_EQ(a["playing"], true);
    // One half is exact in binary, so the float compares equal to the double in the JSON.
    EXPECT_EQ(a["volume"], 0.5);
    EXPECT_EQ(a["effects"], json::array({"tap_item", "claim_gem", "tap_item"}));

    EXPECT_EQ(Ask("audio")["effects"], json::array()) << "each effect is told once";
    audio.StopMusic();
    audio.PlayEffect("open_popup");
    // The question before this one emptied the list, so only the effect played after it may
    // appear. Stopping the music changes the playing flag and leaves the effects alone.
    a = Ask("audio");
    EXPECT_EQ(a["playing"], false);
    EXPECT_EQ(a["effects"], json::array({"open_popup"}));
    ExpectError("audio louder", "audio takes nothing more");
}

}  // namespace
}  // namespace vestara

// SDL_mixer audio on the dummy device: clips by name from the pack, music state, missing clips,
// and the shipped pack's own clips.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "front/SdlAudio.h"
#include "io/Assets.h"

namespace vestara {
namespace {

namespace fs = std::filesystem;

// A short mono 16-bit PCM tone.
std::string Wav(int samples) {
    // WAV numbers are little-endian, so the lowest byte goes first: 22050, or 0x5622, becomes 22
    // 56 00 00.
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    std::string data;
    // A peak of 8000 stays well inside 16 bits; 0.06 radians per sample at 22050 Hz is a tone of
    // about 210 Hz.
    for (int i = 0; i < samples; ++i) data += u16(uint16_t(int16_t(8000 * std::sin(i * 0.06))));
    // The RIFF size leaves out its own first 8 bytes, hence 36 plus the data. For 4000 samples
    // that is 8036, and the clip lasts about 0.18 s.
    return "RIFF" + u32(36 + uint32_t(data.size())) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(22050) +
           u32(44100) + u16(2) + u16(16) + "data" + u32(uint32_t(data.size())) + data;
}

// Gives each test a small sound pack in a temporary directory and collects the warnings and errors
// logged meanwhile.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, and root_ is
        // taken from it only afterwards.
        std::string pattern = (fs::temp_directory_path() / "vestara-audio-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        root_ = pattern;
        fs::create_directories(root_ / "sounds");
        std::ofstream(root_ / "settings.json") << "{}";
        std::ofstream(root_ / "sounds" / "click.wav", std::ios::binary) << Wav(4000);
        std::ofstream(root_ / "sounds" / "theme.wav", std::ios::binary) << Wav(40000);
        std::ofstream(root_ / "sounds" / "broken.wav", std::ios::binary) << "not a sound";
        assets_ = std::make_unique<Assets>(root_);
        // The sink captures this fixture, so TearDown has to put the previous one back before the
        // fixture is destroyed.
        previous_ = Log::SetSink([this](LogLevel level, std::string_view, std::string_view message) {
            if (level >= LogLevel::Warn) warnings_.emplace_back(message);
        });
    }
    void TearDown() override {
        Log::SetSink(std::move(previous_));
        std::error_code ec;
        // With an error code, remove_all reports a failure there instead of throwing out of the
        // teardown.
        fs::remove_all(root_, ec);
    }
    // Counts messages, not occurrences: a line that holds the fragment twice adds one.
    int Warnings(const std::string& fragment) const {
        int n = 0;
        for (auto& w : warnings_) n += w.find(fragment) != std::string::npos;
        return n;
    }

    fs::path root_;
    std::unique_ptr<Assets> assets_;
    std::vector<std::string> warnings_;
    Log::Sink previous_;
};

TEST_F(AudioTest, EffectsAndMusicPlayFromThePackByName) {
    SdlAudio audio;
    ASSERT_TRUE(audio.Open()) << "the dummy audio driver should open";
    audio.SetAssets(assets_.get());
    audio.PlayEffect("click");
    audio.PlayEffect("click");  // overlapping
    EXPECT_EQ(audio.EffectsStarted(), 2);
    audio.PlayMusic("theme", true);
    EXPECT_TRUE(audio.MusicPlaying());
    EXPECT_EQ(audio.MusicClip(), "theme");
    audio.SetMusicVolume(0.25f);
    EXPECT_FLOAT_EQ(audio.MusicVolume(), 0.25f);
    audio.StopMusic();
    EXPECT_FALSE(audio.MusicPlaying());
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(AudioTest, MissingOrBrokenClipsAreLoggedOnceAndPlayNothing) {
    SdlAudio audio;
    ASSERT_TRUE(audio.Open());
    audio.SetAssets(assets_.get());
    for (int i = 0; i < 3; ++i) audio.PlayEffect("nothing_here");
    audio.PlayEffect("broken");
    audio.PlayEffect("broken");
    // settings.json exists one level above the sounds folder; a name that climbs out of that
    // folder must start nothing.
    audio.PlayEffect("../settings");
    EXPECT_EQ(audio.EffectsStarted(), 0);
    EXPECT_EQ(Warnings("nothing_here"), 1);
    EXPECT_EQ(Warnings("broken"), 1);
    audio.PlayMusic("absent", true);  // the game still sees its music as on
    EXPECT_TRUE(audio.MusicPlaying());
    // NaN must not become the volume, which reads as full afterwards.
    audio.SetMusicVolume(NAN);
    EXPECT_FLOAT_EQ(audio.MusicVolume(), 1.f);
}

// The shipped clips are Ogg Vorbis: each one decodes as an effect, and the music plays.
TEST_F(AudioTest, EveryShippedClipDecodes) {
    Assets pack{fs::path(VESTARA_CONTENT)};
    SdlAudio audio;
    ASSERT_TRUE(audio.Open());
    audio.SetAssets(&pack);
    std::vector<std::string> files = pack.List("sounds");
    ASSERT_GE(files.size(), 40u);
    for (const auto& file : files) {
        EXPECT_EQ(fs::path(file).extension(), ".ogg") << file;
        // A clip's name is its file name without the extension: bgm_home.ogg plays as "bgm_home".
        audio.PlayEffect(fs::path(file).stem().string());
        audio.StopEffects();  // a free channel for the next one
    }
    // A clip that fails to decode is not counted as started, so the two numbers match only if all
    // of them played.
    EXPECT_EQ(audio.EffectsStarted(), int(files.size()));
    audio.PlayMusic("bgm_home", true);
    EXPECT_TRUE(audio.MusicPlaying());
    audio.StopMusic();
    // front() is evaluated only when the expectation fails, and then the list has at least one
    // entry.
    EXPECT_TRUE(warnings_.empty()) << warnings_.front();
}

TEST_F(AudioTest, WithoutADeviceTheGameRunsSilentWithTheSameBookkeeping) {
    SdlAudio audio;  // never opened
    audio.SetAssets(assets_.get());
    EXPECT_TRUE(audio.Silent());
    audio.PlayMusic("theme", true);
    EXPECT_TRUE(audio.MusicPlaying());
    audio.PlayEffect("click");
    EXPECT_EQ(audio.EffectsStarted(), 0);
    audio.StopMusic();
    EXPECT_FALSE(audio.MusicPlaying());
}

TEST_F(AudioTest, WithoutTheSoundLibraryTheGameRunsSilentSaidOnce) {
    const std::string library = "libvestara-no-such-mixer.so.0";
    // Two objects with two attempts each: the single warning expected below holds across objects,
    // not just within one.
    for (int i = 0; i < 2; ++i) {
        SdlAudio audio(library);
        EXPECT_FALSE(audio.Open());
        EXPECT_FALSE(audio.Open());
        audio.SetAssets(assets_.get());
        EXPECT_TRUE(audio.Silent());
        audio.PlayMusic("theme", true);
        EXPECT_TRUE(audio.MusicPlaying());
        // With no device there is nothing to fade, so the music counts as stopped at once and not
        // after half a second.
        audio.FadeOutMusic(0.5f);
        EXPECT_FALSE(audio.MusicPlaying());
        audio.PlayEffect("click");
        audio.SetEffectsVolume(0.5f);
        audio.StopEffects();
        EXPECT_EQ(audio.EffectsStarted(), 0);
    }
    EXPECT_EQ(Warnings(library), 1) << "one line for the run";
    // The real library still opens beside it.
    SdlAudio audio;
    // The failure belongs to the library name given above and must not keep the default one from
    // loading.
    EXPECT_TRUE(audio.Open());
}

}  // namespace
}  // namespace vestara

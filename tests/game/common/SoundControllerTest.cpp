// The game's sound: effects only while "SOUND" is on, through the run's object or without one; the
// music track plays while "MUSIC" is on and stops otherwise, also when a match load re-applies the
// switches; the music's volume goes down and up without starting or stopping it; one object for
// the run.
#include "game/common/SoundController.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "game/common/PopupAnimation.h"
#include "io/Prefs.h"

namespace vestara {
namespace {

constexpr double kFrame = 1.0 / 60;

// Prefs live in memory, so each run starts with no switch stored. The runtime gets a raw pointer
// to them; prefs is declared before runtime and is therefore destroyed after it.
struct SoundRun {
    SoundRun() {
        prefs = Prefs::Open(":memory:");
        runtime.prefs = prefs.get();
        runtime.SetAudio(&audio);
    }
    SoundController* Make() {
        Node* node = runtime.CreateNode("SoundController");
        return node->Add<SoundController>();
    }
    // Clip names in the order they were played, with the music entries left out.
    std::vector<std::string> Effects() const {
        std::vector<std::string> out;
        for (const auto& p : audio.played)
            if (!p.music) out.push_back(p.clip);
        return out;
    }

    std::unique_ptr<Prefs> prefs;
    Runtime runtime;
    RecordingAudio audio;
};

TEST(SoundControllerTest, EffectsPlayOnlyWhileSoundIsOnWithOrWithoutTheRunsObject) {
    struct Row {
        const char* name;
        // An empty value leaves the key unwritten, which is a different case from a stored 0: a
        // missing key counts as on. Of the stored numbers only 1 does here, so 3 is silent
        // although it is not zero.
        std::optional<int32_t> stored;  // "SOUND"
        bool plays;
    } rows[] = {{"never switched", std::nullopt, true}, {"on", 1, true}, {"off", 0, false}, {"an odd number", 3, false}};
    for (const Row& row : rows) {
        for (bool withObject : {true, false}) {
            SCOPED_TRACE(::testing::Message() << row.name << (withObject ? ", with the object" : ", without it"));
            SoundRun run;
            if (row.stored) run.prefs->SetInt("SOUND", *row.stored);
            // Without the object only the static PlaySFX can be called; it has to manage with the
            // runtime alone.
            SoundController* sound = withObject ? run.Make() : nullptr;
            SoundController::PlaySFX(run.runtime, "tap_item");
            if (sound) sound->PlaySFX("claim_gem");
            // Every screen's popups play through it too.
            Node* popup = run.runtime.CreateNode("popup");
            popup->SetActive(false);
            PopupAnimation::Show(*popup);
            // "claim_gem" is missing from the second list because the member call above is skipped
            // when there is no object. The popup's own sound comes last in both.
            const std::vector<std::string> all =
                withObject ? std::vector<std::string>{"tap_item", "claim_gem", "open_popup"} : std::vector<std::string>{"tap_item", "open_popup"};
            EXPECT_EQ(run.Effects(), row.plays ? all : std::vector<std::string>{});
            EXPECT_EQ(run.audio.MusicClip(), "") << "effects never start music";
        }
    }
}

TEST(SoundControllerTest, TheMusicPlaysWhileMusicIsOnAndALoadsReApplyKeepsItStoppedWhenOff) {
    SoundRun run;
    SoundController* sound = run.Make();
    sound->ApplySettings();  // the boot's start
    EXPECT_TRUE(run.audio.MusicPlaying());
    EXPECT_EQ(run.audio.MusicClip(), SoundController::kMusicTrack);

    run.prefs->SetInt("MUSIC", 0);
    // The track was started above and the switch has gone off since, so this request must end in
    // silence and not in a restart.
    SoundController::PlayMusic(run.runtime, SoundController::kMusicTrack);
    EXPECT_FALSE(run.audio.MusicPlaying()) << "asking for the track while music is off stops it";
    // Counted once the music has stopped. A start followed at once by a stop would still leave
    // MusicPlaying false; only the number of plays gives it away.
    const size_t plays = run.audio.played.size();
    sound->ApplySettings();  // a match load finishing
    EXPECT_FALSE(run.audio.MusicPlaying());
    EXPECT_EQ(run.audio.played.size(), plays) << "nothing started";

    run.prefs->SetInt("MUSIC", 1);
    sound->ApplySettings();
    EXPECT_TRUE(run.audio.MusicPlaying());
}

TEST(SoundControllerTest, PauseAndContinueTurnTheVolumeAndNeverStartOrStopTheMusic) {
    for (bool musicOn : {true, false}) {
        SCOPED_TRACE(musicOn ? "music on" : "music off");
        SoundRun run;
        run.prefs->SetInt("MUSIC", musicOn ? 1 : 0);
        SoundController* sound = run.Make();
        sound->ApplySettings();
        sound->PauseMusic();
        // Pausing mutes and does not stop: with music on, the volume is 0 while the track still
        // counts as playing.
        EXPECT_EQ(run.audio.MusicVolume(), 0.f);
        EXPECT_EQ(run.audio.MusicPlaying(), musicOn);
        sound->ContinueMusic();
        EXPECT_EQ(run.audio.MusicVolume(), 1.f);
        EXPECT_EQ(run.audio.MusicPlaying(), musicOn) << "an ad's end never starts music switched off";
    }
}

TEST(SoundControllerTest, OneObjectServesTheWholeRun) {
    SoundRun run;
    run.runtime.GetScenes().Register(0, "A", [](Node&) {});
    run.runtime.GetScenes().Register(1, "B", [](Node&) {});
    run.runtime.GetScenes().Load(0);
    // The first scene is in place before the object is made, so the later load is a real change
    // from one scene to another.
    run.runtime.Tick(kFrame);
    SoundController* first = run.Make();
    run.Make();  // a later copy
    EXPECT_EQ(SoundController::instance, first);
    run.runtime.GetScenes().Load(1);
    // The frames give the scene change and the copy's removal time to take effect before the tree
    // is searched.
    run.runtime.RunFrames(2, kFrame);
    EXPECT_EQ(SoundController::instance, first) << "kept across the scene change";
    // Both nodes were created under the same name, so the path has to lead to the first one's node
    // and not to the copy's.
    EXPECT_EQ(run.runtime.FindPath("SoundController"), &first->GetNode());
    std::vector<SoundController*> all;
    // The instance pointer alone would not reveal a second component still alive, so every root is
    // searched for them.
    for (const auto& root : run.runtime.Roots()) root->GetInChildren(all);
    EXPECT_EQ(all.size(), 1u) << "the later copy removed itself";
}

}  // namespace
}  // namespace vestara

/*
 * Routes music and effects to the runtime's audio after checking the player's stored switches. The
 * member calls and the static calls end in the same two helpers, PlayEffect and StartMusic, so a
 * switch has the same effect on both routes. The switches are read at each play, with no cached
 * copy to refresh.
 */
#include "game/common/SoundController.h"

#include "engine/Audio.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "game/shell/PlayerPrefsX.h"

namespace vestara {

namespace {

// Without a prefs store the switch counts as on.
bool Switch(Runtime& runtime, const char* key) {
    return !runtime.prefs || PlayerPrefsX::GetBool(*runtime.prefs, key, true);
}

void PlayEffect(Runtime& runtime, const std::string& clip) {
    if (Switch(runtime, SoundController::soundKey)) runtime.GetAudio().PlayEffect(clip);
}

// Switched off, this stops the music instead of merely not starting it, which lets ApplySettings
// silence a running track.
void StartMusic(Runtime& runtime, const std::string& clip) {
    Audio& audio = runtime.GetAudio();
    if (Switch(runtime, SoundController::musicKey))
        audio.PlayMusic(clip);
    else
        audio.StopMusic();
}

}  // namespace

// A copy that cannot claim the instance destroys its own node and returns before KeepAlive, so it
// is not carried across scenes.
void SoundController::Created() {
    if (!ClaimInstance(this)) {
        GetRuntime().Destroy(&GetNode());
        return;
    }
    GetRuntime().KeepAlive(&GetNode());
}

void SoundController::PlayMusic(const std::string& clip) { StartMusic(GetRuntime(), clip); }
void SoundController::PlaySFX(const std::string& clip) { PlayEffect(GetRuntime(), clip); }
void SoundController::StopSFX() { GetRuntime().GetAudio().StopEffects(); }
void SoundController::PauseMusic() { GetRuntime().GetAudio().SetMusicVolume(0); }
void SoundController::ContinueMusic() { GetRuntime().GetAudio().SetMusicVolume(1); }
void SoundController::ApplySettings() { PlayMusic(kMusicTrack); }

bool SoundController::IsMusicOn() const { return Switch(GetRuntime(), musicKey); }
bool SoundController::IsSoundOn() const { return Switch(GetRuntime(), soundKey); }

void SoundController::PlaySFX(Runtime& runtime, const std::string& clip) {
    // The instance is used only for its own runtime; otherwise the sound would go to another
    // runtime's audio.
    if (instance && &instance->GetRuntime() == &runtime)
        instance->PlaySFX(clip);
    else
        PlayEffect(runtime, clip);
}

void SoundController::PlayMusic(Runtime& runtime, const std::string& clip) {
    if (instance && &instance->GetRuntime() == &runtime)
        instance->PlayMusic(clip);
    else
        StartMusic(runtime, clip);
}

}  // namespace vestara

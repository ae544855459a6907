// The game's sound: the one music track and the overlapping effects, by the pack's clip names,
// honouring the player's "MUSIC" and "SOUND" switches (both on until switched off). One object for
// the run, made with the boot scene and kept across scene changes; a later copy removes itself.
// Code that may run where a small set-up made no such object plays through the static calls,
// which apply the same switches to the runtime's audio.
#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/Component.h"

namespace vestara {

class Runtime;

class SoundController : public Behaviour, public Singleton<SoundController> {
public:
    static constexpr const char* musicKey = "MUSIC";
    static constexpr const char* soundKey = "SOUND";

    // Makes clip the music; it plays while music is switched on, else the music stops.
    void PlayMusic(const std::string& clip);
    // One play of clip over whatever plays, while sound is switched on.
    void PlaySFX(const std::string& clip);
    void StopSFX();
    // Music volume 0 and back to 1; the track keeps running.
    void PauseMusic();
    void ContinueMusic();

    // The stored switches again, and the game's music track (when the match-loading transition
    // opens, and at start).
    void ApplySettings();
    static constexpr const char* kMusicTrack = "bgm_home";

    bool IsMusicOn() const;
    bool IsSoundOn() const;

    // The same calls through the run's object, or straight to the runtime's audio without one.
    static void PlaySFX(Runtime& runtime, const std::string& clip);
    static void PlayMusic(Runtime& runtime, const std::string& clip);

    void Created() override;
};

}  // namespace vestara

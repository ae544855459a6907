// Sound through SDL_mixer: one music track (looping, volume, fades) and overlapping effects on a
// pool of channels, clips found in the pack by name (sounds/<name>.wav or .ogg) and kept once
// loaded. The library is loaded when audio first opens, so a run that never opens it never loads
// it. With no library or no audio device the game runs silent (said once in the log) and the
// calls keep their bookkeeping, so the game behaves the same.
#pragma once

#include <memory>
#include <string>

#include "engine/Audio.h"

namespace vestara {

class Assets;

class SdlAudio : public Audio {
public:
    static constexpr int kEffectChannels = 16;
    static constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

    // mixerLibrary: the shared library to open (the browser build links it in instead).
    explicit SdlAudio(std::string mixerLibrary = kMixerLibrary);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Loads the library and opens the audio device; false (logged once) leaves the audio silent.
    bool Open();
    bool Silent() const;
    void SetAssets(const Assets* assets);

    // Seconds over which a new music track fades in (0: at once).
    float musicFadeIn = 0.25f;

    void PlayMusic(const std::string& clip, bool loop = true) override;
    void StopMusic() override;
    // Lets the music fade out over seconds, then stop.
    void FadeOutMusic(float seconds);
    void SetMusicVolume(float volume) override;
    float MusicVolume() const override;
    bool MusicPlaying() const override;
    const std::string& MusicClip() const override;
    void PlayEffect(const std::string& clip) override;
    void StopEffects() override;
    void SetEffectsVolume(float volume) override;

    // Effects started on a channel (for tests and the log).
    int EffectsStarted() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vestara

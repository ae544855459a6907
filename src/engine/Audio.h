// Sound output: one music track with volume and fades, and overlapping one-shot effects, by clip
// name. The front end plays them; headless runs record what played.
#pragma once

#include <string>
#include <vector>

namespace vestara {

class Audio {
public:
    virtual ~Audio() = default;
    virtual void PlayMusic(const std::string& clip, bool loop = true) = 0;
    virtual void StopMusic() = 0;
    virtual void SetMusicVolume(float volume) = 0;
    virtual float MusicVolume() const = 0;
    virtual bool MusicPlaying() const = 0;
    // The last music clip started ("" before any).
    virtual const std::string& MusicClip() const = 0;
    virtual void PlayEffect(const std::string& clip) = 0;
    virtual void StopEffects() = 0;
    virtual void SetEffectsVolume(float volume) = 0;
};

// Headless audio: remembers every play with its game time.
class RecordingAudio : public Audio {
public:
    struct Played {
        std::string clip;
        bool music;
        double time;
    };
    explicit RecordingAudio(const double* gameTime = nullptr) : gameTime_(gameTime) {}

    void PlayMusic(const std::string& clip, bool loop) override;
    void StopMusic() override { musicPlaying_ = false; }
    void SetMusicVolume(float volume) override { musicVolume_ = volume; }
    float MusicVolume() const override { return musicVolume_; }
    bool MusicPlaying() const override { return musicPlaying_; }
    void PlayEffect(const std::string& clip) override;
    void StopEffects() override { ++effectStops; }
    void SetEffectsVolume(float volume) override { effectsVolume = volume; }

    const std::string& MusicClip() const override { return musicClip_; }
    std::vector<Played> played;
    int effectStops = 0;
    float effectsVolume = 1;

private:
    const double* gameTime_;
    std::string musicClip_;
    bool musicPlaying_ = false;
    float musicVolume_ = 1;
};

}  // namespace vestara

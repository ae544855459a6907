#include "front/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

#include "engine/core/Log.h"
#include "io/Assets.h"

namespace vestara {

namespace {
constexpr const char* kTag = "audio";
int MixVolume(float v) { return int(std::lround(std::clamp(std::isfinite(v) ? v : 1.f, 0.f, 1.f) * MIX_MAX_VOLUME)); }
}  // namespace

struct SdlAudio::Impl {
    const Assets* assets = nullptr;
    bool open = false;
    bool initedSubsystem = false;
    Mix_Music* music = nullptr;
    std::string musicClip;
    bool musicWanted = false;  // the game asked for music and has not stopped it
    bool musicLoop = true;
    float musicVolume = 1;
    float effectsVolume = 1;
    int effectsStarted = 0;
    std::unordered_map<std::string, Mix_Chunk*> chunks;  // null: known to be missing
    std::set<std::string> warned;

    ~Impl() {
        if (open) {
            Mix_HaltChannel(-1);
            Mix_HaltMusic();
        }
        if (music) Mix_FreeMusic(music);
        for (auto& [name, chunk] : chunks)
            if (chunk) Mix_FreeChunk(chunk);
        if (open) {
            Mix_CloseAudio();
            Mix_Quit();
        }
        if (initedSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // The clip's file in the pack, or nothing (logged once per name).
    std::optional<std::string> Path(const std::string& clip) {
        std::optional<std::filesystem::path> p;
        if (assets) p = assets->SoundPath(clip);
        if (!p) {
            if (warned.insert(clip).second) Log::Warn(kTag, "no sound clip '", clip, "' in the pack");
            return std::nullopt;
        }
        return p->string();
    }
};

SdlAudio::SdlAudio() : impl_(std::make_unique<Impl>()) {}
SdlAudio::~SdlAudio() = default;

bool SdlAudio::Open() {
    if (impl_->open) return true;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Warn(kTag, "no audio device (", SDL_GetError(), "); the game runs silent");
            return false;
        }
        impl_->initedSubsystem = true;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Warn(kTag, "no audio device (", Mix_GetError(), "); the game runs silent");
        Mix_Quit();
        return false;
    }
    Mix_AllocateChannels(kEffectChannels);
    impl_->open = true;
    Mix_VolumeMusic(MixVolume(impl_->musicVolume));
    Mix_Volume(-1, MixVolume(impl_->effectsVolume));
    return true;
}

bool SdlAudio::Silent() const { return !impl_->open; }
void SdlAudio::SetAssets(const Assets* assets) { impl_->assets = assets; }

void SdlAudio::PlayMusic(const std::string& clip, bool loop) {
    Impl& m = *impl_;
    // The same track asked again keeps playing rather than restarting.
    if (m.musicWanted && m.musicClip == clip && m.musicLoop == loop && (!m.open || Mix_PlayingMusic())) return;
    m.musicClip = clip;
    m.musicWanted = true;
    m.musicLoop = loop;
    if (!m.open) return;
    Mix_HaltMusic();
    if (m.music) Mix_FreeMusic(m.music);
    m.music = nullptr;
    auto path = m.Path(clip);
    if (!path) return;
    m.music = Mix_LoadMUS(path->c_str());
    if (!m.music) {
        if (m.warned.insert(clip).second) Log::Warn(kTag, "cannot load music '", clip, "': ", Mix_GetError());
        return;
    }
    Mix_VolumeMusic(MixVolume(m.musicVolume));
    int loops = loop ? -1 : 1;
    int fadeMs = int(std::lround(std::max(0.f, musicFadeIn) * 1000));
    if ((fadeMs > 0 ? Mix_FadeInMusic(m.music, loops, fadeMs) : Mix_PlayMusic(m.music, loops)) != 0)
        Log::Warn(kTag, "cannot play music '", clip, "': ", Mix_GetError());
}

void SdlAudio::StopMusic() {
    impl_->musicWanted = false;
    if (impl_->open) Mix_HaltMusic();
}

void SdlAudio::FadeOutMusic(float seconds) {
    impl_->musicWanted = false;
    if (!impl_->open) return;
    int ms = int(std::lround(std::max(0.f, seconds) * 1000));
    if (ms <= 0 || !Mix_FadeOutMusic(ms)) Mix_HaltMusic();
}

void SdlAudio::SetMusicVolume(float volume) {
    impl_->musicVolume = std::clamp(std::isfinite(volume) ? volume : 1.f, 0.f, 1.f);
    if (impl_->open) Mix_VolumeMusic(MixVolume(impl_->musicVolume));
}

float SdlAudio::MusicVolume() const { return impl_->musicVolume; }

bool SdlAudio::MusicPlaying() const {
    const Impl& m = *impl_;
    if (!m.musicWanted) return false;
    // A track that was found plays until it ends; a silent run or a missing clip keeps the
    // game's view that music is on.
    if (m.open && m.music) return Mix_PlayingMusic() != 0;
    return true;
}

const std::string& SdlAudio::MusicClip() const { return impl_->musicClip; }

void SdlAudio::PlayEffect(const std::string& clip) {
    Impl& m = *impl_;
    if (!m.open) return;
    auto [it, inserted] = m.chunks.try_emplace(clip, nullptr);
    if (inserted) {
        if (auto path = m.Path(clip)) {
            it->second = Mix_LoadWAV(path->c_str());
            if (!it->second) Log::Warn(kTag, "cannot load sound '", clip, "': ", Mix_GetError());
        }
    }
    if (!it->second) return;
    int channel = Mix_PlayChannel(-1, it->second, 0);
    if (channel < 0) return;  // every channel busy: this effect is dropped
    Mix_Volume(channel, MixVolume(m.effectsVolume));
    ++m.effectsStarted;
}

void SdlAudio::StopEffects() {
    if (impl_->open) Mix_HaltChannel(-1);
}

void SdlAudio::SetEffectsVolume(float volume) {
    impl_->effectsVolume = std::clamp(std::isfinite(volume) ? volume : 1.f, 0.f, 1.f);
    if (impl_->open) Mix_Volume(-1, MixVolume(impl_->effectsVolume));
}

int SdlAudio::EffectsStarted() const { return impl_->effectsStarted; }

}  // namespace vestara

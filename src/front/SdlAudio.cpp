#include "front/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cmath>
#include <set>
#include <type_traits>
#include <unordered_map>

#include "engine/core/Log.h"
#include "io/Assets.h"

namespace vestara {

namespace {
constexpr const char* kTag = "audio";
// SDL_mixer is loaded when audio opens, not with the game: it brings dozens of codec libraries
// that a run without sound (the driver, a designer's look) would load for nothing.
#define VESTARA_MIXER_CALLS(X)                                                                     \
    X(Init) X(Quit) X(OpenAudio) X(CloseAudio) X(AllocateChannels) X(Volume) X(VolumeMusic) X(LoadMUS) \
    X(FreeMusic) X(PlayMusic) X(FadeInMusic) X(FadeOutMusic) X(HaltMusic) X(PlayingMusic) X(LoadWAV_RW) \
    X(FreeChunk) X(PlayChannelTimed) X(HaltChannel)

struct Mixer {
#define VESTARA_MIXER_FIELD(name) decltype(&Mix_##name) name = nullptr;
    VESTARA_MIXER_CALLS(VESTARA_MIXER_FIELD)
#undef VESTARA_MIXER_FIELD
    bool loaded = false;

    // Loads the library and every function the game calls; false (logged) when any is missing.
    bool Load() {
        if (loaded) return true;
#ifdef __EMSCRIPTEN__
        // The browser build links it in.
#define VESTARA_MIXER_LINKED(name) name = &Mix_##name;
        VESTARA_MIXER_CALLS(VESTARA_MIXER_LINKED)
#undef VESTARA_MIXER_LINKED
#else
        void* lib = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            Log::Warn(kTag, "no SDL_mixer library (", dlerror(), "); the game runs silent");
            return false;
        }
        bool all = true;
        auto get = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            if (!fn) {
                Log::Warn(kTag, "SDL_mixer has no ", name, "; the game runs silent");
                all = false;
            }
        };
#define VESTARA_MIXER_FIND(name) get(name, "Mix_" #name);
        VESTARA_MIXER_CALLS(VESTARA_MIXER_FIND)
#undef VESTARA_MIXER_FIND
        if (!all) {
            dlclose(lib);
            return false;
        }
#endif
        loaded = true;  // kept for the run
        return true;
    }
};
Mixer mix;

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
            mix.HaltChannel(-1);
            mix.HaltMusic();
        }
        if (music) mix.FreeMusic(music);
        for (auto& [name, chunk] : chunks)
            if (chunk) mix.FreeChunk(chunk);
        if (open) {
            mix.CloseAudio();
            mix.Quit();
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
    if (!mix.Load()) return false;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Warn(kTag, "no audio device (", SDL_GetError(), "); the game runs silent");
            return false;
        }
        impl_->initedSubsystem = true;
    }
    mix.Init(MIX_INIT_OGG);
    if (mix.OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Warn(kTag, "no audio device (", SDL_GetError(), "); the game runs silent");
        mix.Quit();
        return false;
    }
    mix.AllocateChannels(kEffectChannels);
    impl_->open = true;
    mix.VolumeMusic(MixVolume(impl_->musicVolume));
    mix.Volume(-1, MixVolume(impl_->effectsVolume));
    return true;
}

bool SdlAudio::Silent() const { return !impl_->open; }
void SdlAudio::SetAssets(const Assets* assets) { impl_->assets = assets; }

void SdlAudio::PlayMusic(const std::string& clip, bool loop) {
    Impl& m = *impl_;
    // The same track asked again keeps playing rather than restarting.
    if (m.musicWanted && m.musicClip == clip && m.musicLoop == loop && (!m.open || mix.PlayingMusic())) return;
    m.musicClip = clip;
    m.musicWanted = true;
    m.musicLoop = loop;
    if (!m.open) return;
    mix.HaltMusic();
    if (m.music) mix.FreeMusic(m.music);
    m.music = nullptr;
    auto path = m.Path(clip);
    if (!path) return;
    m.music = mix.LoadMUS(path->c_str());
    if (!m.music) {
        if (m.warned.insert(clip).second) Log::Warn(kTag, "cannot load music '", clip, "': ", SDL_GetError());
        return;
    }
    mix.VolumeMusic(MixVolume(m.musicVolume));
    int loops = loop ? -1 : 1;
    int fadeMs = int(std::lround(std::max(0.f, musicFadeIn) * 1000));
    if ((fadeMs > 0 ? mix.FadeInMusic(m.music, loops, fadeMs) : mix.PlayMusic(m.music, loops)) != 0)
        Log::Warn(kTag, "cannot play music '", clip, "': ", SDL_GetError());
}

void SdlAudio::StopMusic() {
    impl_->musicWanted = false;
    if (impl_->open) mix.HaltMusic();
}

void SdlAudio::FadeOutMusic(float seconds) {
    impl_->musicWanted = false;
    if (!impl_->open) return;
    int ms = int(std::lround(std::max(0.f, seconds) * 1000));
    if (ms <= 0 || !mix.FadeOutMusic(ms)) mix.HaltMusic();
}

void SdlAudio::SetMusicVolume(float volume) {
    impl_->musicVolume = std::clamp(std::isfinite(volume) ? volume : 1.f, 0.f, 1.f);
    if (impl_->open) mix.VolumeMusic(MixVolume(impl_->musicVolume));
}

float SdlAudio::MusicVolume() const { return impl_->musicVolume; }

bool SdlAudio::MusicPlaying() const {
    const Impl& m = *impl_;
    if (!m.musicWanted) return false;
    // A track that was found plays until it ends; a silent run or a missing clip keeps the
    // game's view that music is on.
    if (m.open && m.music) return mix.PlayingMusic() != 0;
    return true;
}

const std::string& SdlAudio::MusicClip() const { return impl_->musicClip; }

void SdlAudio::PlayEffect(const std::string& clip) {
    Impl& m = *impl_;
    if (!m.open) return;
    auto [it, inserted] = m.chunks.try_emplace(clip, nullptr);
    if (inserted) {
        if (auto path = m.Path(clip)) {
            it->second = mix.LoadWAV_RW(SDL_RWFromFile(path->c_str(), "rb"), 1);
            if (!it->second) Log::Warn(kTag, "cannot load sound '", clip, "': ", SDL_GetError());
        }
    }
    if (!it->second) return;
    int channel = mix.PlayChannelTimed(-1, it->second, 0, -1);
    if (channel < 0) return;  // every channel busy: this effect is dropped
    mix.Volume(channel, MixVolume(m.effectsVolume));
    ++m.effectsStarted;
}

void SdlAudio::StopEffects() {
    if (impl_->open) mix.HaltChannel(-1);
}

void SdlAudio::SetEffectsVolume(float volume) {
    impl_->effectsVolume = std::clamp(std::isfinite(volume) ? volume : 1.f, 0.f, 1.f);
    if (impl_->open) mix.Volume(-1, MixVolume(impl_->effectsVolume));
}

int SdlAudio::EffectsStarted() const { return impl_->effectsStarted; }

}  // namespace vestara

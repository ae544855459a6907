/*
 * Plays one music track and overlapping sound effects through SDL_mixer, calling it by way of a
 * table of function pointers. Open fetches the table, starts SDL's audio subsystem if it is not
 * running, opens the device and applies the volumes set so far; until it succeeds the other calls
 * only update the state in Impl. Clip names become paths through the Assets given to SetAssets,
 * which must therefore come before an effect's first play: a failed lookup is remembered. Effect
 * chunks stay loaded until destruction, while a music track is freed when the next one starts.
 */
#include "front/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include "engine/core/Log.h"
#include "io/Assets.h"
#include "io/SharedLibrary.h"

namespace vestara {

namespace {
constexpr const char* kTag = "audio";

// SDL_mixer is loaded when audio first opens, not with the game: it brings a dozen codec
// libraries that a run without sound (the driver, a designer's look) would load for nothing.
#define VESTARA_MIXER_CALLS(X)                                                                         \
    X(Init) X(Quit) X(OpenAudio) X(CloseAudio) X(AllocateChannels) X(Volume) X(VolumeMusic) X(LoadMUS) \
    X(FreeMusic) X(PlayMusic) X(FadeInMusic) X(FadeOutMusic) X(HaltMusic) X(PlayingMusic) X(LoadWAV_RW) \
    X(FreeChunk) X(PlayChannelTimed) X(HaltChannel)

// The library's functions the game calls.
struct Mixer {
// Each field takes its type from SDL_mixer's own declaration, so a pointer cannot disagree with
// the header.
#define VESTARA_MIXER_FIELD(name) decltype(&Mix_##name) name = nullptr;
    VESTARA_MIXER_CALLS(VESTARA_MIXER_FIELD)
#undef VESTARA_MIXER_FIELD
};

// The library, loaded once per name and kept for the run; null (logged once) when it or one of
// its functions is missing.
const Mixer* LoadMixer(const std::string& library) {
    static std::map<std::string, std::optional<Mixer>> loaded;
    if (auto it = loaded.find(library); it != loaded.end()) return it->second ? &*it->second : nullptr;
    // The empty slot goes in before loading, so the failing returns below leave a remembered null
    // and a later call for the same name neither retries nor logs. std::map keeps its elements in
    // place, so pointers handed out stay valid as names are added.
    std::optional<Mixer>& slot = loaded[library];
    Mixer mixer;
#ifdef __EMSCRIPTEN__
    // The browser build links it in.
#define VESTARA_MIXER_LINKED(name) mixer.name = &Mix_##name;
    VESTARA_MIXER_CALLS(VESTARA_MIXER_LINKED)
#undef VESTARA_MIXER_LINKED
#else
    SharedLibrary handle;
    std::string error;
    if (!handle.Open(library, error)) {
        Log::Warn(kTag, "no sound library ", library, " (", error, "); the game runs silent");
        return nullptr;
    }
#define VESTARA_MIXER_FIND(name) handle.Find("Mix_" #name, mixer.name);
    VESTARA_MIXER_CALLS(VESTARA_MIXER_FIND)
#undef VESTARA_MIXER_FIND
    if (handle.Missing()) {
        Log::Warn(kTag, "the sound library ", library, " has no ", handle.Missing(), "; the game runs silent");
        return nullptr;
    }
    // The function pointers outlive handle, so the library has to stay loaded after this scope
    // ends.
    handle.Keep();
#endif
    slot = mixer;
    return &*slot;
}

// Maps 0..1 to SDL_mixer's 0..128: 0.25 gives 32, and 1.7 is clamped to 128. NaN or infinity
// counts as full volume; clamp alone would pass NaN on to lround.
int MixVolume(float v) { return int(std::lround(std::clamp(std::isfinite(v) ? v : 1.f, 0.f, 1.f) * MIX_MAX_VOLUME)); }
}  // namespace

struct SdlAudio::Impl {
    std::string mixerLibrary;
    const Mixer* mix = nullptr;  // set while open
    const Assets* assets = nullptr;
    bool open = false;
    // Set when Open started the audio subsystem itself, so the destructor quits only what this
    // object began.
    bool initedSubsystem = false;
    Mix_Music* music = nullptr;
    std::string musicClip;
    bool musicWanted = false;  // the game asked for music and has not stopped it
    bool musicLoop = true;
    float musicVolume = 1;
    float effectsVolume = 1;
    int effectsStarted = 0;
    std::unordered_map<std::string, Mix_Chunk*> chunks;  // null: known to be missing
    // Shared by missing files and music that fails to load, so a name is reported once for either.
    std::set<std::string> warned;

    // Playback stops before its data is freed, and the data is freed before the mixer closes.
    // music and chunks are filled only while open, so mix is set whenever there is something to
    // free.
    ~Impl() {
        if (open) {
            mix->HaltChannel(-1);
            mix->HaltMusic();
        }
        if (music) mix->FreeMusic(music);
        for (auto& [name, chunk] : chunks)
            if (chunk) mix->FreeChunk(chunk);
        if (open) {
            mix->CloseAudio();
            mix->Quit();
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

SdlAudio::SdlAudio(std::string mixerLibrary) : impl_(std::make_unique<Impl>()) {
    impl_->mixerLibrary = std::move(mixerLibrary);
}
SdlAudio::~SdlAudio() = default;

// mix and open are set only once the device is open, so a failure leaves the object silent. A
// device failure can be tried again by calling Open again; a missing library cannot, since
// LoadMixer remembers it. Music asked for earlier does not start here: it takes another PlayMusic
// call.
bool SdlAudio::Open() {
    Impl& m = *impl_;
    if (m.open) return true;
    const Mixer* mix = LoadMixer(m.mixerLibrary);
    if (!mix) return false;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Warn(kTag, "no audio device (", SDL_GetError(), "); the game runs silent");
            return false;
        }
        m.initedSubsystem = true;
    }
    mix->Init(MIX_INIT_OGG);
    if (mix->OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Warn(kTag, "no audio device (", SDL_GetError(), "); the game runs silent");
        mix->Quit();
        return false;
    }
    mix->AllocateChannels(kEffectChannels);
    m.mix = mix;
    m.open = true;
    mix->VolumeMusic(MixVolume(m.musicVolume));
    mix->Volume(-1, MixVolume(m.effectsVolume));
    return true;
}

bool SdlAudio::Silent() const { return !impl_->open; }
void SdlAudio::SetAssets(const Assets* assets) { impl_->assets = assets; }

// The request is recorded before the open check, so MusicClip and MusicPlaying also answer in a
// silent run. The same clip and loop setting asked again does start the track if it has ended by
// itself or was first asked for before Open.
void SdlAudio::PlayMusic(const std::string& clip, bool loop) {
    Impl& m = *impl_;
    // The same track asked again keeps playing rather than restarting.
    if (m.musicWanted && m.musicClip == clip && m.musicLoop == loop && (!m.open || m.mix->PlayingMusic())) return;
    m.musicClip = clip;
    m.musicWanted = true;
    m.musicLoop = loop;
    if (!m.open) return;
    // SDL_mixer waits for a running fade-out before it frees or starts music, so halting first
    // keeps this call from blocking.
    m.mix->HaltMusic();
    if (m.music) m.mix->FreeMusic(m.music);
    // Cleared at once, because the returns below would otherwise leave a freed pointer for the
    // destructor to free again.
    m.music = nullptr;
    auto path = m.Path(clip);
    if (!path) return;
    m.music = m.mix->LoadMUS(path->c_str());
    if (!m.music) {
        if (m.warned.insert(clip).second) Log::Warn(kTag, "cannot load music '", clip, "': ", SDL_GetError());
        return;
    }
    m.mix->VolumeMusic(MixVolume(m.musicVolume));
    // For music the mixer takes the number of plays, with -1 for endless; effects below count
    // repeats instead.
    int loops = loop ? -1 : 1;
    int fadeMs = int(std::lround(std::max(0.f, musicFadeIn) * 1000));
    if ((fadeMs > 0 ? m.mix->FadeInMusic(m.music, loops, fadeMs) : m.mix->PlayMusic(m.music, loops)) != 0)
        Log::Warn(kTag, "cannot play music '", clip, "': ", SDL_GetError());
}

void SdlAudio::StopMusic() {
    impl_->musicWanted = false;
    if (impl_->open) impl_->mix->HaltMusic();
}

// musicWanted drops at once, so MusicPlaying is false while the fade is still heard. The track is
// halted outright when the time rounds to 0 ms or the mixer has nothing to fade.
void SdlAudio::FadeOutMusic(float seconds) {
    Impl& m = *impl_;
    m.musicWanted = false;
    if (!m.open) return;
    int ms = int(std::lround(std::max(0.f, seconds) * 1000));
    if (ms <= 0 || !m.mix->FadeOutMusic(ms)) m.mix->HaltMusic();
}

void SdlAudio::SetMusicVolume(float volume) {
    impl_->musicVolume = std::clamp(std::isfinite(volume) ? volume : 1.f, 0.f, 1.f);
    if (impl_->open) impl_->mix->VolumeMusic(MixVolume(impl_->musicVolume));
}

float SdlAudio::MusicVolume() const { return impl_->musicVolume; }

bool SdlAudio::MusicPlaying() const {
    const Impl& m = *impl_;
    if (!m.musicWanted) return false;
    // A track that was found plays until it ends; a silent run or a missing clip keeps the
    // game's view that music is on.
    if (m.open && m.music) return m.mix->PlayingMusic() != 0;
    return true;
}

const std::string& SdlAudio::MusicClip() const { return impl_->musicClip; }

void SdlAudio::PlayEffect(const std::string& clip) {
    Impl& m = *impl_;
    if (!m.open) return;
    // The entry stays even when loading fails, so a missing or unreadable clip is tried and logged
    // once and later calls stop at the null.
    auto [it, inserted] = m.chunks.try_emplace(clip, nullptr);
    if (inserted) {
        if (auto path = m.Path(clip)) {
            // The final 1 makes the mixer close the file once it has read it.
            it->second = m.mix->LoadWAV_RW(SDL_RWFromFile(path->c_str(), "rb"), 1);
            if (!it->second) Log::Warn(kTag, "cannot load sound '", clip, "': ", SDL_GetError());
        }
    }
    if (!it->second) return;
    // Channel -1 takes a free one, 0 repeats means a single play, and the last -1 sets no time
    // limit.
    int channel = m.mix->PlayChannelTimed(-1, it->second, 0, -1);
    if (channel < 0) return;  // every channel busy: this effect is dropped
    m.mix->Volume(channel, MixVolume(m.effectsVolume));
    ++m.effectsStarted;
}

void SdlAudio::StopEffects() {
    if (impl_->open) impl_->mix->HaltChannel(-1);
}

void SdlAudio::SetEffectsVolume(float volume) {
    impl_->effectsVolume = std::clamp(std::isfinite(volume) ? volume : 1.f, 0.f, 1.f);
    // Channel -1 means all of them, so effects already sounding change too.
    if (impl_->open) impl_->mix->Volume(-1, MixVolume(impl_->effectsVolume));
}

int SdlAudio::EffectsStarted() const { return impl_->effectsStarted; }

}  // namespace vestara

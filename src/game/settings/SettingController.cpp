/*
 * Connects the settings panel's switches to the preference store and keeps picture, knob and label
 * in step with it. Attach binds and wires everything, then calls GetSettingValue to load the
 * stored values. A tap runs Toggle, which writes the store, then Show, which animates the switch,
 * and finally the sound calls, which depend on the value already being stored. The bool members
 * only mirror the store and are never used to decide a toggle.
 */
#include "game/settings/SettingController.h"

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "engine/SpriteLibrary.h"
#include "engine/Tween.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "game/common/ButtonBack.h"
#include "game/common/PopupAnimation.h"
#include "game/common/UrlOpener.h"
#include "game/shell/PlayerPrefsX.h"
#include "io/Prefs.h"
#include "io/Settings.h"

namespace vestara {

namespace {

constexpr const char* kTag = "SettingController";

SettingController::Switcher BindSwitcher(PrefabBinder& bind, const std::string& path) {
    SettingController::Switcher s;
    s.node = bind.Node(path);
    s.image = bind.Get<UIImage>(path);
    s.button = bind.Get<Button>(path);
    s.knob = bind.Node(path + "/knob");
    s.label = bind.Get<UIText>(path + "/knob/label");
    return s;
}

// A switch reads as on when its key was never stored, and also when there is no preference store
// at all.
bool Stored(const Runtime& runtime, const char* key) {
    return !runtime.prefs || PlayerPrefsX::GetBool(*runtime.prefs, key, true);
}

}  // namespace

SettingController* SettingController::Attach(Node& panel) {
    PrefabBinder bind(panel, "SettingController");
    Switcher music = BindSwitcher(bind, "content/musicRow/musicSwitcher");
    Switcher sound = BindSwitcher(bind, "content/soundRow/soundSwitcher");
    Switcher vibration = BindSwitcher(bind, "content/vibrationRow/vibrationSwitcher");
    auto* close = bind.Get<Button>("content/btnClose");
    auto* privacy = bind.Get<Button>("content/btnPrivacy");
    // Nothing has been added or wired up to here, so a panel with a missing node is left as it
    // was.
    if (!bind.Ok()) return nullptr;  // logged
    // An existing component on the panel is reused, so the panel does not get a second one.
    auto* self = panel.Get<SettingController>() ? panel.Get<SettingController>() : panel.Add<SettingController>();
    Runtime& runtime = panel.GetRuntime();
    self->settingPanel = &panel;
    self->musicSwitcher = music;
    self->soundSwitcher = sound;
    self->vibrationSwitcher = vibration;
    self->btnClose = close;
    self->btnPrivacy = privacy;
    // The sprites must be set before GetSettingValue below, because Show copies the one it needs
    // into its callback. Without a sprite library they stay null and the track keeps its picture.
    if (runtime.sprites) {
        self->spriteOn = runtime.sprites->Get(kSpriteOn);
        self->spriteOff = runtime.sprites->Get(kSpriteOff);
    }
    if (runtime.settings) self->privacyUrl = runtime.settings->Get(kPrivacyUrlSetting);
    music.button->onClick.Connect([self] { self->MusicOnClick(); }).Release();
    sound.button->onClick.Connect([self] { self->SoundOnClick(); }).Release();
    vibration.button->onClick.Connect([self] { self->VibrationOnClick(); }).Release();
    close->onClick.Connect([self] { self->ClosePanel(); }).Release();
    privacy->onClick.Connect([self] { self->OpenPrivacyPolicy(); }).Release();
    ButtonBack::Attach(panel, *close);
    self->GetSettingValue();
    return self;
}

void SettingController::Created() { ClaimInstance(this); }

// Clears the flag on each showing, so a reopened panel can be closed even if the last closing
// animation never reported its end.
void SettingController::Shown() { closing_ = false; }

void SettingController::GetSettingValue() {
    Runtime& runtime = GetRuntime();
    isMusicOn = Stored(runtime, musicKey);
    isSoundOn = Stored(runtime, soundKey);
    isVibrationOn = Stored(runtime, vibrationKey);
    Show(musicSwitcher, isMusicOn);
    Show(soundSwitcher, isSoundOn);
    Show(vibrationSwitcher, isVibrationOn);
    // Called whatever the switch says; the sound controller goes by the stored music key, so the
    // store needs no second check here.
    SoundController::PlayMusic(runtime, SoundController::kMusicTrack);
}

bool SettingController::Toggle(const char* key) {
    Runtime& runtime = GetRuntime();
    // The stored value is the truth: a switch flips what is stored, even if it changed meanwhile.
    const bool on = !Stored(runtime, key);
    // Without a store the new value is still returned, so the panel shows the change although
    // nothing keeps it.
    if (runtime.prefs)
        PlayerPrefsX::SetBool(*runtime.prefs, key, on);
    else
        Log::Warn(kTag, "no preference store; '", key, "' is not kept");
    return on;
}

void SettingController::MusicOnClick() {
    isMusicOn = Toggle(musicKey);
    Show(musicSwitcher, isMusicOn);
    SoundController::PlaySFX(GetRuntime(), kTapSound);
    // Playing the track while music is off stops it.
    SoundController::PlayMusic(GetRuntime(), SoundController::kMusicTrack);
}

void SettingController::SoundOnClick() {
    isSoundOn = Toggle(soundKey);
    Show(soundSwitcher, isSoundOn);
    SoundController::PlaySFX(GetRuntime(), kTapSound);
}

void SettingController::VibrationOnClick() {
    isVibrationOn = Toggle(vibrationKey);
    Show(vibrationSwitcher, isVibrationOn);
    SoundController::PlaySFX(GetRuntime(), kTapSound);
}

void SettingController::Show(Switcher& switcher, bool on) {
    // A switcher that Attach has not filled yet has no knob and is skipped.
    if (!switcher.knob) return;
    GetRuntime().GetTweens().Kill(switcher.knob, false);  // a newer toggle wins
    UIImage* image = switcher.image;
    UIText* label = switcher.label;
    SpritePtr sprite = on ? spriteOn : spriteOff;
    // The slide starts from wherever the knob is now and ends at 43.5 for on or -43.5 for off, so
    // a tap in mid-slide turns it round without a jump.
    AnchorMoveX(switcher.knob, on ? kKnobX : -kKnobX, kSwitchSeconds)
        .OnComplete([image, label, sprite, on, token = switcher.knob->Token()] {
            // The image and label are captured as plain pointers, so the knob's token has to be
            // tested before either is touched.
            if (token.expired()) return;
            if (label) label->SetText(on ? kOnText : kOffText);
            if (image && sprite) image->SetSprite(sprite);
        });
}

void SettingController::ClosePanel() {
    // Ignores a panel that is unset, already hidden or in the middle of closing, so a second tap
    // cannot start the animation again.
    if (!settingPanel || !settingPanel->ActiveSelf() || closing_) return;
    closing_ = true;
    PopupAnimation::Close(*settingPanel, [this, token = Token()] {
        // The component may be destroyed before the animation ends; the token keeps the callback
        // from writing to it then.
        if (!token.expired()) closing_ = false;
    });
}

void SettingController::OpenPrivacyPolicy() {
    if (privacyUrl.empty()) {
        Log::Warn(kTag, "no privacy page address is set (build setting '", kPrivacyUrlSetting, "'); nothing opens");
        return;
    }
    UrlOpener::OpenURL(GetRuntime(), privacyUrl);
}

}  // namespace vestara

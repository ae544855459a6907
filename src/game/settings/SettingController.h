// The settings panel: music, sound effects and vibration switches that persist ("MUSIC", "SOUND",
// "VIBRATION", booleans, on until switched off), and the privacy page. Each switch is a track
// whose picture says on or off, with a knob carrying the "On" / "Off" label; a toggle stores the
// new value at once, slides the knob across in 0.3 s and then relabels it, and plays the tap
// sound after storing (so switching sound off is silent and switching it on is heard); the music
// switch stops or starts the music. Prefab "settings/setting_panel" (nesting the popup shell), which
// the home screen nests hidden as `settingPanel` and opens with the common popup animation.
#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Sprite.h"
#include "game/common/HapticManager.h"
#include "game/common/SoundController.h"

namespace vestara {

class Button;
class Node;
class UIImage;
class UIText;

class SettingController : public Behaviour, public Singleton<SettingController> {
public:
    static constexpr const char* kPrefab = "settings/setting_panel";
    static constexpr const char* kSpriteOn = "ui/switch_on";
    static constexpr const char* kSpriteOff = "ui/switch_off";
    static constexpr const char* kOnText = "On";
    static constexpr const char* kOffText = "Off";
    static constexpr float kKnobX = 43.5f;  // the knob's x, right of the track's centre when on
    static constexpr float kSwitchSeconds = 0.3f;
    static constexpr const char* kTapSound = "sfx_tap";
    // The build setting holding the privacy page's address.
    static constexpr const char* kPrivacyUrlSetting = "privacy_url";

    // The stored switches, as the sound and the haptics read them.
    static constexpr const char* musicKey = SoundController::musicKey;
    static constexpr const char* soundKey = SoundController::soundKey;
    static constexpr const char* vibrationKey = HapticManager::vibrationKey;

    // A switch of the panel: its track (picture and button), and the knob with its label.
    struct Switcher {
        Node* node = nullptr;
        UIImage* image = nullptr;
        Button* button = nullptr;
        Node* knob = nullptr;
        UIText* label = nullptr;
    };

    // Mirrors of the stored values.
    bool isMusicOn = true;
    bool isSoundOn = true;
    bool isVibrationOn = true;
    Switcher musicSwitcher, soundSwitcher, vibrationSwitcher;
    SpritePtr spriteOn, spriteOff;
    Node* settingPanel = nullptr;
    Button* btnClose = nullptr;
    Button* btnPrivacy = nullptr;
    // The privacy page (the build setting; empty: the button opens nothing, logged).
    std::string privacyUrl;

    // Binds the panel's nodes, wires its buttons (the back key taps the close button) and shows
    // the stored switches; null (logged) when one is missing.
    static SettingController* Attach(Node& panel);

    // Re-reads the three switches, shows them and starts the game's music (when music is on).
    void GetSettingValue();
    void MusicOnClick();
    void SoundOnClick();
    void VibrationOnClick();
    // Closes the panel with the common popup animation (once, however often it is asked).
    void ClosePanel();
    void OpenPrivacyPolicy();

    void Created() override;
    void Shown() override;

private:
    // Flips the stored switch and returns its new value.
    bool Toggle(const char* key);
    void Show(Switcher& switcher, bool on);

    bool closing_ = false;
};

}  // namespace vestara

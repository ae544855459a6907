// The settings panel: music, sound effects and vibration switches that persist, and the privacy
// page.
#pragma once

#include "engine/Behaviour.h"
#include "engine/Component.h"

namespace vestara {

class Node;

class SettingController : public Behaviour, public Singleton<SettingController> {
public:
    // Binds the panel's nodes; null (logged) when one is missing.
    static SettingController* Attach(Node& panel);

    void GetSettingValue();
    void MusicOnClick();
    void SoundOnClick();
    void VibrationOnClick();
    void ClosePanel();
    void OpenPrivacyPolicy();

    void Created() override;
};

}  // namespace vestara

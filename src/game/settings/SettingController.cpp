#include "game/settings/SettingController.h"

#include "engine/Node.h"

namespace vestara {

SettingController* SettingController::Attach(Node& panel) {
    return panel.Get<SettingController>() ? panel.Get<SettingController>() : panel.Add<SettingController>();
}

void SettingController::Created() { ClaimInstance(this); }
void SettingController::GetSettingValue() {}
void SettingController::MusicOnClick() {}
void SettingController::SoundOnClick() {}
void SettingController::VibrationOnClick() {}
void SettingController::ClosePanel() {}
void SettingController::OpenPrivacyPolicy() {}

}  // namespace vestara

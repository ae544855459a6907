// Driver command on the settings panel: the three switches as stored and as the panel shows them,
// and opening the panel as the home screen's settings button does.
#include "app/Driver.h"
#include "app/driver/DriverAreas.h"
#include "app/driver/DriverCommands.h"
#include "app/driver/DriverSupport.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "game/common/PopupAnimation.h"
#include "game/settings/SettingController.h"
#include "game/shell/PlayerPrefsX.h"

namespace vestara {

using namespace driver;

namespace {

// Gives null when the run has no prefs, so a reader can tell a missing store from a switch that is
// off. The last argument, true, is the value for a key never written.
json Stored(const Runtime& runtime, const char* key) {
    if (!runtime.prefs) return nullptr;
    return PlayerPrefsX::GetBool(*runtime.prefs, key, true);
}

json SettingsState(Driver& d) {
    const Runtime& runtime = d.GetRuntime();
    json a{{"ok", true},
           {"music", Stored(runtime, SettingController::musicKey)},
           {"sound", Stored(runtime, SettingController::soundKey)},
           {"vibration", Stored(runtime, SettingController::vibrationKey)},
           {"panel", nullptr}};
    // The stored values above are read apart from the controller's own flags, so a switch whose
    // two values differ shows up in one answer. With no controller alive, panel stays null.
    if (const SettingController* panel = SettingController::instance) {
        // Both branches are wrapped in json to give the conditional one type, so a controller
        // without its panel node reports a null path.
        a["panel"] = {{"path", panel->settingPanel ? json(panel->settingPanel->Path()) : json(nullptr)},
                      {"shown", panel->settingPanel && panel->settingPanel->ActiveInHierarchy()},
                      {"music", panel->isMusicOn},
                      {"sound", panel->isSoundOn},
                      {"vibration", panel->isVibrationOn}};
    }
    return a;
}

json SettingsCommand(Driver& d, std::string_view rest) {
    std::string_view sub = Trim(rest);
    if (sub.empty()) return SettingsState(d);
    if (sub != "open") return Fail("unknown settings command '" + std::string(sub) + "' (settings, settings open)");
    SettingController* panel = SettingController::instance;
    if (!panel || !panel->settingPanel) return Fail("no settings panel on this screen");
    // Skipped when the panel's own flag is already on, so a repeated open only reports the state.
    if (!panel->settingPanel->ActiveSelf()) PopupAnimation::Show(*panel->settingPanel);
    // One frame runs before the state is read, so the answer describes the screen after it.
    d.RunFrames(1);
    return SettingsState(d);
}

}  // namespace

void AddSettingsCommands(DriverCommands& table) {
    table.Add("settings", {"settings", "settings open"}, SettingsCommand);
}

}  // namespace vestara

// The loading screen's texts: a tip chosen at random and the version line. Its animation ends by
// calling AnimDone (or the boot manager's AnimationDone).
#pragma once

#include <string>
#include <vector>

#include "engine/Behaviour.h"

namespace vestara {

class BootManager;
class UIText;

class LoadingUI : public Behaviour {
public:
    UIText* description = nullptr;
    UIText* ver = nullptr;
    BootManager* bootManager = nullptr;
    std::vector<std::string> descriptions{"Tip: Win more games to unlock more items",
                                          "Tip: Win more games to unlock more items"};

    // "Version: " + the app's version + "_" + the native bridge's value.
    static std::string VersionText(const std::string& appVersion, const std::string& bridgeValue);
    // The native bridge's value: the device's web user-agent text, empty on this platform.
    static std::string NativeCodeBridgeValue() { return {}; }

    void AnimDone();
    void Start() override;
};

}  // namespace vestara

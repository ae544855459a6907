#include "game/shell/LoadingUI.h"

#include "engine/Device.h"
#include "engine/Runtime.h"
#include "engine/UIText.h"
#include "game/shell/BootManager.h"

namespace vestara {

std::string LoadingUI::VersionText(const std::string& appVersion, const std::string& bridgeValue) {
    return "Version: " + appVersion + "_" + bridgeValue;
}

void LoadingUI::Start() {
    if (description && !descriptions.empty()) {
        int index = GetRuntime().Random().cosmetic.Range(0, static_cast<int>(descriptions.size()));
        description->SetText(descriptions[static_cast<size_t>(index)]);
    }
    if (ver) ver->SetText(VersionText(GetRuntime().GetDevice().appVersion, NativeCodeBridgeValue()));
}

void LoadingUI::AnimDone() {
    if (BootManager* boot = bootManager ? bootManager : BootManager::instance) boot->isAnimationDone = true;
}

}  // namespace vestara

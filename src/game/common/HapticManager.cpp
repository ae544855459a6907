#include "game/common/HapticManager.h"

#include "engine/Device.h"
#include "engine/Runtime.h"
#include "game/shell/PlayerPrefsX.h"

namespace vestara {

bool HapticManager::HapticFeedback(Runtime& runtime) { return runtime.GetDevice().Haptic(); }

void HapticManager::SelectionHaptic(Runtime& runtime) {
    if (runtime.prefs && !PlayerPrefsX::GetBool(*runtime.prefs, vibrationKey, true)) return;
    HapticFeedback(runtime);
}

}  // namespace vestara

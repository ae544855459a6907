/*
 * Sends haptic ticks to the device and counts them for the whole run. SelectionHaptic checks the
 * stored switch and then goes through HapticFeedback, which does not check it.
 */
#include "game/common/HapticManager.h"

#include "engine/Device.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "game/shell/PlayerPrefsX.h"

namespace vestara {

namespace {

constexpr const char* kTag = "HapticManager";
bool firstUse = true;
bool refusalLogged = false;
uint64_t pulses = 0;

}  // namespace

bool HapticManager::HapticFeedback(Runtime& runtime) {
    // Counted before the device answers, so a refused pulse also counts and ButtonHaptic does not
    // ask again for the same press.
    ++pulses;
    const bool performed = runtime.GetDevice().Haptic();
    if (!performed && !refusalLogged) {
        refusalLogged = true;
        // The first pulse sets the platform's haptic up: a refusal then is a failed set-up.
        if (firstUse)
            Log::Error(kTag, "Exception during HapticFeedbackManager initialization: the platform refused the haptic tick");
        else
            Log::Warn(kTag, "the platform refused a haptic tick; later refusals are not logged");
    }
    // Cleared after the first pulse whatever its result, so a refusal that follows a success is
    // logged as a warning, not an error.
    firstUse = false;
    return performed;
}

void HapticManager::SelectionHaptic(Runtime& runtime) {
    if (VibrationOn(runtime)) HapticFeedback(runtime);
}

uint64_t HapticManager::PulseCount() { return pulses; }

bool HapticManager::VibrationOn(const Runtime& runtime) {
    return !runtime.prefs || PlayerPrefsX::GetBool(*runtime.prefs, vibrationKey, true);
}

}  // namespace vestara

// Sound effects and the selection haptic of the match screens, honouring the player's "SOUND" and
// "VIBRATION" switches (both on by default). Clip names are the pack's sounds/ names.
#pragma once

#include <string>

#include "engine/Audio.h"
#include "engine/Device.h"
#include "engine/Runtime.h"
#include "game/shell/PlayerPrefsX.h"

namespace vestara::feedback {

inline void PlaySFX(Runtime& runtime, const std::string& clip) {
    if (runtime.prefs && !PlayerPrefsX::GetBool(*runtime.prefs, "SOUND", true)) return;
    runtime.GetAudio().PlayEffect(clip);
}

inline void SelectionHaptic(Runtime& runtime) {
    if (runtime.prefs && !PlayerPrefsX::GetBool(*runtime.prefs, "VIBRATION", true)) return;
    runtime.GetDevice().Haptic();
}

// The first-match tutorial is finished ("IS_TUT_DONE").
inline bool TutorialDone(Runtime& runtime) {
    return runtime.prefs && PlayerPrefsX::GetBool(*runtime.prefs, "IS_TUT_DONE", false);
}

}  // namespace vestara::feedback

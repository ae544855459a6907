// The haptic tick of the game: the raw platform pulse, and the selection tick that honours the
// player's "VIBRATION" switch (on until switched off).
#pragma once

namespace vestara {

class Runtime;

class HapticManager {
public:
    static constexpr const char* vibrationKey = "VIBRATION";

    // One tap-strength pulse; false when the platform refuses.
    static bool HapticFeedback(Runtime& runtime);
    // A pulse when vibration is switched on (button presses, selections, a coin's arrival).
    static void SelectionHaptic(Runtime& runtime);
};

}  // namespace vestara

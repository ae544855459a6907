// The haptic tick of the game: the platform's keyboard-tap pulse, and the selection tick that
// honours the player's "VIBRATION" switch (on until switched off).
#pragma once

#include <cstdint>

namespace vestara {

class Runtime;

class HapticManager {
public:
    static constexpr const char* vibrationKey = "VIBRATION";

    // One keyboard-tap pulse, whatever the switch says (the match-loading transition's); false
    // when the platform refuses. The first refusal of the run is logged, later ones are not.
    static bool HapticFeedback(Runtime& runtime);
    // A pulse when vibration is switched on (selections, a coin's arrival).
    static void SelectionHaptic(Runtime& runtime);
    // The stored switch; true when there is no store.
    static bool VibrationOn(const Runtime& runtime);
    // Pulses asked for so far in this run (a press compares it before and after it acts).
    static uint64_t PulseCount();
};

}  // namespace vestara

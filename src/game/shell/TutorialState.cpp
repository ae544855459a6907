/*
 * Reads the tutorial flag from the preference store; with no store the tutorial counts as
 * unfinished.
 */
#include "game/shell/TutorialState.h"

#include "engine/Runtime.h"
#include "game/shell/PlayerPrefsX.h"
#include "game/shell/PrefKeys.h"

namespace vestara {

bool TutorialState::Done(Runtime& runtime) {
    return runtime.prefs && PlayerPrefsX::GetBool(*runtime.prefs, PrefKeys::kIsTutDone, false);
}

}  // namespace vestara

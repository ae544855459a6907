#include "game/tutorial/HideOnFirstPlay.h"

#include "engine/Node.h"
#include "engine/Runtime.h"
#include "game/shell/PlayerPrefsX.h"
#include "io/Prefs.h"

namespace vestara {

void HideOnFirstPlay::Shown() {
    Prefs* prefs = GetRuntime().prefs;
    // Without a store the default holds: a first play.
    if (!prefs || PlayerPrefsX::GetBool(*prefs, kFirstWinKey, true)) GetNode().SetActive(false);
}

}  // namespace vestara

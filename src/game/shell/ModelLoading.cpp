/*
 * Swaps in the alternative picture when the country values call for it, at start and again each
 * time the remote values are applied.
 */
#include "game/shell/ModelLoading.h"

#include "engine/Runtime.h"
#include "engine/UIImage.h"
#include "game/config/FirebaseController.h"
#include "game/shell/PrefKeys.h"
#include "io/Prefs.h"

namespace vestara {

bool ModelLoading::UsesAlternative(const std::string& remoteCountry, const std::string& userCountry) {
    return remoteCountry != "ALL" && !userCountry.empty() && userCountry == kAlternativeCountry;
}

void ModelLoading::Apply() {
    if (!image || !spriteIndo) return;
    const FirebaseController* firebase = FirebaseController::instance;
    // Without remote configuration the filter counts as "ALL", so the default picture stays.
    std::string country = firebase ? firebase->country : std::string("ALL");
    std::string userCountry = GetRuntime().prefs ? GetRuntime().prefs->GetString(PrefKeys::kUserCountry) : "";
    // Apply swaps in one direction only: a later call that finds no match leaves the picture as it
    // is.
    if (!UsesAlternative(country, userCountry)) return;
    image->SetSprite(spriteIndo);
    image->color = Color::White();
}

void ModelLoading::Start() {
    Apply();
    if (FirebaseController* firebase = FirebaseController::instance)
        valuesApplied_ = firebase->valuesApplied.Connect([this] { Apply(); });
}

}  // namespace vestara

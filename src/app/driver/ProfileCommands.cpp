// Driver command that reads the player profile: balances, level, name and avatar, from the
// profile object while it exists (from the first main menu on), else from the preference store
// as the profile would load them; and the reward coins in flight to the balance bars.
#include <algorithm>

#include "app/Driver.h"
#include "app/driver/DriverAreas.h"
#include "app/driver/DriverCommands.h"
#include "app/driver/DriverSupport.h"
#include "engine/Runtime.h"
#include "game/common/ParabolaController.h"
#include "game/shell/GameManager.h"
#include "game/shell/PrefKeys.h"
#include "io/Prefs.h"

namespace vestara {

using namespace driver;

namespace {

json FromProfile(const GameManager& profile, const Prefs* prefs) {
    const auto& avatars = profile.sampleAvatars;
    auto shown = std::find(avatars.begin(), avatars.end(), profile.playerAvatar);
    // Without avatar pictures (a pack without them) the stored choice is the answer.
    int avatar = profile.playerAvatar && shown != avatars.end() ? static_cast<int>(shown - avatars.begin())
                 : prefs                                        ? prefs->GetInt(PrefKeys::kAvatarId, 0)
                                                                : 0;
    return json{{"ok", true},
                {"source", "profile"},
                {"cash", profile.softCurrency},
                {"gems", profile.hardCurrency},
                {"level", profile.trophies},
                {"name", profile.playerName},
                {"avatar", avatar}};
}

json FromStore(const Prefs& prefs) {
    return json{{"ok", true},
                {"source", "store"},
                {"cash", prefs.GetInt(PrefKeys::kCurCash, GameManager::InitSoftCurrency())},
                {"gems", prefs.GetInt(PrefKeys::kCurGem, GameManager::InitHardCurrency())},
                {"level", prefs.GetInt(PrefKeys::kCurLevel, 0)},
                {"name", prefs.GetString(PrefKeys::kPlayerName)},
                {"avatar", prefs.GetInt(PrefKeys::kAvatarId, 0)}};
}

json Profile(Driver& d, std::string_view rest) {
    if (!Trim(rest).empty()) return Fail("profile takes nothing more");
    const Prefs* prefs = d.GetRuntime().prefs;
    json answer;
    if (const GameManager* profile = GameManager::instance) {
        answer = FromProfile(*profile, prefs);
    } else if (prefs) {
        answer = FromStore(*prefs);
    } else {
        return Fail("no player profile and no preference store in this run");
    }
    json flies = json::array();
    for (const ParabolaController::Flight& f : ParabolaController::InFlight())
        flies.push_back(json{{"type", CurrencyTypeName(f.currency)},
                             {"value", f.value},
                             {"placement", f.placement},
                             {"remaining", Number(f.remaining)}});
    answer["flies"] = std::move(flies);
    return answer;
}

}  // namespace

void AddProfileCommands(DriverCommands& table) { table.Add("profile", {"profile"}, Profile); }

}  // namespace vestara

/*
 * Draws at scene start whether the player surely wins this match, and keeps the stored win chance
 * that later draws use. Start draws from the saved chance. The two change methods look up the
 * match's level-task record, alter the chance in memory and save it, so the new value counts from
 * the next draw on.
 */
#include "game/match/WinRateController.h"

#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "engine/core/Rng.h"
#include "game/config/FirebaseController.h"
#include "game/content/LoadDataController.h"
#include "game/shell/GameManager.h"
#include "game/shell/PrefKeys.h"
#include "io/Prefs.h"

namespace vestara {

namespace {
constexpr int32_t kFallbackLevelWin = 3;  // the remote value's own default
}  // namespace

// The instance is claimed before the draw.
void WinRateController::Start() {
    ClaimInstance(this);
    DrawDefinitelyWin();
}

void WinRateController::DrawDefinitelyWin() {
    Prefs* prefs = GetRuntime().prefs;
    if (!prefs) Log::Warn("winrate", "no preference store; the default win chance is used");
    currentWinProbability = prefs ? prefs->GetInt(CURRENT_WIN_PROBABILITY, kDefaultWinProbability) : kDefaultWinProbability;
    // Range excludes its upper end, so r runs from 0 to 100. With a chance of 20, the values 0 to
    // 20 win, which is 21 of 101.
    const int r = GetRuntime().Random().gameplay.Range(0, 101);
    const int32_t level = prefs ? prefs->GetInt(PrefKeys::kCurLevel, 0) : 0;
    const int32_t levelWin = FirebaseController::instance ? FirebaseController::instance->level_win : kFallbackLevelWin;
    // Below the remote win level the draw has no say; with a win level of 3, levels 0 to 2 surely
    // win.
    isDefinitelyWin = level < levelWin || r <= currentWinProbability;
}

const LevelTask* WinRateController::MatchLevelTask() {
    const LoadDataController* data = LoadDataController::instance;
    if (data && data->gameMode == GameMode::Event) {
        if (!GameManager::instance) {
            Log::Warn("winrate", "no player profile, so no level-task record for this event match");
            return nullptr;
        }
        // This and the return at the end point into the owner's data, not at a copy.
        return &GameManager::instance->levelTask;
    }
    if (!data || !FirebaseController::instance) {
        Log::Warn("winrate", "no task or remote values, so no level-task record for this match");
        return nullptr;
    }
    const auto& rows = FirebaseController::instance->groupLevelTask;
    auto it = rows.find(data->task.group_level_id);
    if (it == rows.end()) {
        Log::Warn("winrate", "no level-task record ", data->task.group_level_id, " for this match");
        return nullptr;
    }
    return &it->second;
}

void WinRateController::ResetWinProbability() {
    const LevelTask* record = MatchLevelTask();
    if (!record) return;  // the chance is left as it is
    currentWinProbability = record->winProbility;
    Store();
}

void WinRateController::AddMoreWinProbability() {
    const LevelTask* record = MatchLevelTask();
    if (!record) return;  // the chance is left as it is
    // Nothing caps the sum; from 100 upwards each draw wins.
    currentWinProbability += record->winWeight;
    Store();
}

// Without a preference store the new chance lives only in this object.
void WinRateController::Store() {
    if (Prefs* prefs = GetRuntime().prefs) prefs->SetInt(CURRENT_WIN_PROBABILITY, currentWinProbability);
}

}  // namespace vestara

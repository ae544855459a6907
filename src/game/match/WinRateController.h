// Decides once per dress-up scene whether the competitor's outfit is generated so that the player
// surely wins, and carries the win chance between matches: it grows after each loss and is reset
// after each win (values from the match's level-task record).
#pragma once

#include <cstdint>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "game/config/ContentRecords.h"

namespace vestara {

class WinRateController : public Behaviour, public Singleton<WinRateController> {
public:
    static constexpr const char* CURRENT_WIN_PROBABILITY = "CURRENT_WIN_PROBABILITY";
    static constexpr int32_t kDefaultWinProbability = 20;

    int32_t currentWinProbability = kDefaultWinProbability;  // percent
    bool isDefinitelyWin = false;  // this match's competitor is generated to lose

    // After a win: the chance becomes the record's winProbility.
    void ResetWinProbability();
    // After a loss: the chance grows by the record's winWeight.
    void AddMoreWinProbability();

    // The draw (run at Start).
    void DrawDefinitelyWin();

    // The level-task record of this match: by the task's group in a normal match, the profile's
    // record in an event match. Null (logged) when there is none.
    static const LevelTask* MatchLevelTask();

    void Start() override;

private:
    void Store();
};

}  // namespace vestara

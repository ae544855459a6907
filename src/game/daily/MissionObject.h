// One row of the daily missions: the mission's title, reward (cash or gem icon), progress bar and
// "n/require" while the target is not met, then a claim button, then the complete mark once
// claimed. The claim pays the reward and marks the mission claimed in one store transaction, and
// acts once.
#pragma once

#include <functional>

#include "engine/Behaviour.h"
#include "game/config/DailyRecords.h"

namespace vestara {

class Button;
class Node;
class ProgressBar;
class UIText;

class MissionObject : public Behaviour {
public:
    UIText* txtTitle = nullptr;
    UIText* txtReward = nullptr;
    Node* iconCash = nullptr;
    Node* iconGem = nullptr;
    ProgressBar* bar = nullptr;
    UIText* txtProgress = nullptr;
    Node* completeIcon = nullptr;
    Button* btnClaim = nullptr;
    int32_t currentProgress = 0;
    int32_t requireProgress = 0;
    bool isClaim = false;
    Mission mission;

    // After a claim was paid.
    std::function<void(MissionObject&)> onClaimed;

    static MissionObject* Attach(Node& row);

    void LoadData(const Mission& m);
    void Claim();
};

}  // namespace vestara

// The daily missions panel: cycles of 16 hours on the server time, each showing the next entry of
// the remote day list (in order, then from the start again), its rows, the countdown to the next
// cycle and the special match that claiming every row unlocks. A new cycle clears the progress
// keys named by the record, writes the streak target of its win-in-a-row mission at once (so the
// streak counts before the panel is opened), and starts at the server time. Without the server
// time the no-internet panel replaces the missions (nothing can be claimed); a day without
// missions never unlocks the special match, and an empty day list shows no missions.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/core/Signal.h"
#include "game/config/DailyRecords.h"

namespace vestara {

class Button;
class MissionObject;
class Node;
class Prefs;
class ProgressBar;
class UIText;

class DailyMissionController : public Behaviour, public Singleton<DailyMissionController> {
public:
    static constexpr int64_t kCycleSeconds = 57600;
    static constexpr int kRows = 6;
    static constexpr const char* kSpecialMissionDoneKey = "SPECIAL_MISSION_DONE";
    static constexpr const char* kIsFirstUnlockDailyKey = "IS_FIRST_UNLOCK_DAILY";

    std::optional<DailyMissionData> dailyMissionData;
    MissionByDay missionDayData;
    int missionDay = 0;
    std::array<MissionObject*, kRows> missionObjects{};
    float remainTime = 0;
    bool endTime = true;
    int currentSpecialProgress = 0;
    std::string actionSource;

    Node* missionPanel = nullptr;
    Node* noInternetPanel = nullptr;
    Node* newMissionsPanel = nullptr;
    UIText* txtTime = nullptr;
    UIText* txtTimeNewMissions = nullptr;
    Node* specialBar = nullptr;
    ProgressBar* specialProgress = nullptr;
    UIText* txtSpecialProgress = nullptr;
    Button* btnSpecialClaim = nullptr;
    UIText* txtSpecialValue = nullptr;
    Node* specialCash = nullptr;
    Node* specialGem = nullptr;
    Button* btnClose = nullptr;

    static DailyMissionController* Attach(Node& panel);

    // The entry a new cycle shows after the entry numbered lastDay (from 1; 0 before the first) of
    // a list of count entries: the next one, back to 0 past the end; -1 for an empty list.
    static int NextEntry(int32_t lastDay, size_t count);
    // "hh:mm:ss" of whole seconds left.
    static std::string Clock(float seconds);

    void SetActionSource(const std::string& source) { actionSource = source; }
    void Open();
    void CheckInternet();
    void InitMission();
    void UpdateSpecialProgress();
    void ClaimSpecialMission();
    void ClearDailyData();
    void RefeshClock();
    void ClosePanel();

    void Created() override;
    void Shown() override;
    void Hidden() override;
    void Update() override;

private:
    void ShowOffline();
    // Deletes the cycle's progress and claim keys (inside a transaction).
    void ClearKeys(Prefs& p) const;
    void OnRowClaimed(MissionObject& row);
    int Rows() const;
    void LogDay(const char* name);

    bool opened_ = false;
    bool closing_ = false;
    ScopedConnection timeArrived_;
};

}  // namespace vestara

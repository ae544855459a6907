// The home screen's controller: prepares the home screen each time the main menu opens (spin
// button, avatar, mission dot, the daily first open), starts normal and event matches through the
// opponent search, and hands over to the loading transition that opens the match scene.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "game/config/EventRecords.h"

namespace vestara {

class Button;
class Node;
class Prefs;
class Runtime;

class MainMenuController : public Behaviour, public Singleton<MainMenuController> {
public:
    // Saved keys read or written here.
    static constexpr const char* kLastDayJoinGameKey = "LAST_DAY_JOIN_GAME";  // int, start of a UTC day
    static constexpr const char* kUnlockDailySpinKey = "unlock_daily_spin";   // bool
    static constexpr const char* kIsSpinKey = "isSpin";                       // bool, default true
    static constexpr const char* kIsSpinAdsKey = "isSpinAds";                 // bool
    static constexpr const char* kLastSpinKey = "LAST_SPIN";                  // "dd-MM-yyyy", device local
    static constexpr const char* kLastSpinDefault = "01-01-1999";
    static constexpr const char* kStartMissionTimeKey = "START_MISSION_TIME";  // int, 0 = never
    static constexpr const char* kMissionDayKey = "MISSION_DAY";               // int, from 1
    static constexpr const char* kClaimSuffix = "_CLAIM";
    // The daily first open waits more than a whole day after the last recorded day's start.
    static constexpr int64_t kDailyOpenSeconds = 86401;
    // Daily missions renew every 16 hours.
    static constexpr int64_t kMissionCycleSeconds = 57600;
    // Sorting order of the balance bars while they are drawn above an open panel.
    static constexpr int kBarsAboveOrder = 100;

    Node* tutorialPanel = nullptr;
    Node* dailyMissionPanel = nullptr;  // arrives with the daily missions
    int32_t currentEventTopic = 0;

    // The home screen's parts (bound by Attach).
    Node* home = nullptr;
    Button* btnStart = nullptr;
    Node* spinLock = nullptr;
    Node* spinBadge = nullptr;
    Node* missionDot = nullptr;
    Node* topBar = nullptr;
    Node* findCompetitorPanel = nullptr;
    Node* popupItemDataNull = nullptr;

    // Binds the home screen below root and wires its entries; null (logged) when a part is missing.
    static MainMenuController* Attach(Node& root);

    void StartGame();
    // chargeWhenReady (when given) takes the entry fee once the match's set-up has answered that
    // it is ready; false there (nothing taken) stops the match as one that cannot be had.
    void StartEventGame(const EventModel& eventData, std::function<bool()> chargeWhenReady = {});
    // The opponent is found and the match is chosen: logs the start and runs the transition.
    void ReadyBtn();
    // The transition's cover has closed: the match scene loads.
    void LoadScene();
    void CheckDailyShowPopup();
    void AutoOpenEventActivePanel();
    // The menu opens after an event match and lands on that event's panel: the popups that open
    // by themselves on entry wait for another time, so nothing opens over it.
    bool BackToEventPanel() const;
    void CheckMissionDone();
    void BottomTaskOnClick();
    void OnOffCanvasGemsBar(bool above);

    // The next time the main menu starts in this run it goes straight to the opponent search (the
    // result screen's next-match button asks for it). One request, used once.
    static void StartGameOnNextOpen(const Runtime& runtime);
    static bool StartGameRequested(const Runtime& runtime);
    // A "LAST_SPIN" text: midnight of that date as Unix seconds read as UTC; nullopt unless it is
    // a real date written "dd-MM-yyyy".
    static std::optional<int64_t> ParseSpinDate(const std::string& text);

    void Created() override;
    void Start() override;
    void Update() override;

private:
    void SetUpSpinButton(Prefs& prefs);
    void DailyFirstOpen(Prefs& prefs);
    // The daily-mission panel, opened for a reason ("click_home", "auto_show").
    void OpenDailyMissionPanel(const std::string& actionSource);
    void ShowSearchPanel();
    Routine StartNextMatch();

    bool matchStarting_ = false;  // the ready step ran: the transition owns the screen now
    static inline const Runtime* startGameRequest_ = nullptr;
};

}  // namespace vestara

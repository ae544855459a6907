// The home screen's controller: prepares the home screen each time the main menu opens (spin
// button, avatar, mission dot, the daily first open), starts normal and event matches through the
// opponent search, and hands over to the loading transition that opens the match scene.
#pragma once

#include <cstdint>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "game/config/EventRecords.h"

namespace vestara {

class Node;

class MainMenuController : public Behaviour, public Singleton<MainMenuController> {
public:
    Node* tutorialPanel = nullptr;
    Node* dailyMissionPanel = nullptr;
    int32_t currentEventTopic = 0;

    // Binds the home screen below root; null (logged) when a part is missing.
    static MainMenuController* Attach(Node& root);

    void StartGame();
    void StartEventGame(const EventModel& eventData);
    // The opponent is found and the match is chosen: logs the start and runs the transition.
    void ReadyBtn();
    // The transition's cover has closed: the match scene loads.
    void LoadScene();
    void CheckDailyShowPopup();
    void AutoOpenEventActivePanel();
    void CheckMissionDone();
    void BottomTaskOnClick();
    void OnOffCanvasGemsBar(bool above);

    void Created() override;
};

}  // namespace vestara

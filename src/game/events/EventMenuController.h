// The main menu's host of events: fills the carousel of running events once the server time and
// the catalogue are known (a no-network marker otherwise), opens the event panel for an event,
// the event list from the home screen's event button (whose dot says a reward or a new event is
// waiting), the event-ended popup, and the end results waiting in the event controller, one
// popup each in the result container.
// Prefab "events/event_menu", nested at the end of the home screen as "eventMenu"; the carousel
// "events/list_event_menu" sits on the home screen's safe panel as "listEventMenu".
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/core/Signal.h"
#include "game/config/EventRecords.h"

namespace vestara {

class Button;
class EventPanelController;
class EventResults;
class ListEventMenu;
class ListEventModeController;
class Node;
class PopupFreeCash;

class EventMenuController : public Behaviour, public Singleton<EventMenuController> {
public:
    static constexpr float kFillDelay = 1.f;
    static constexpr const char* kResultsPrefab = "events/event_results";

    EventModel currentEventData;
    bool isInitEventIcon = false;
    bool isShowListEventPanel = false;
    Node* noNetwork = nullptr;
    Node* loadingMarker = nullptr;
    Node* popupEventEnded = nullptr;
    Node* resultContainer = nullptr;
    Button* btnEvent = nullptr;
    Node* eventDot = nullptr;
    ListEventMenu* listEventMenu = nullptr;
    EventPanelController* eventPanel = nullptr;
    ListEventModeController* listEventPanel = nullptr;
    PopupFreeCash* popupFreeCash = nullptr;
    std::vector<EventResults*> results;

    // eventMenu: the nested host; carousel: the home screen's carousel; home: the home root (its
    // event button).
    static EventMenuController* Attach(Node& eventMenu, Node& carousel, Node& home);

    void InitEventIcons(const std::string& source);
    void ForceRefeshEventIcons();
    void ShowEventPanel(const EventModel& event);
    void ShowEventEnded();
    void OpenListEvent();
    // Shows a popup for every waiting result that has none yet.
    void ShowResults();
    void RefreshDot();

    void Created() override;
    void Start() override;
    void Destroyed() override;

private:
    Routine FillCarousel();
    std::vector<ScopedConnection> connections_;
};

}  // namespace vestara

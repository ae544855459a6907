/*
 * Joins the home screen's event widgets to the event controller. Attach binds the three subtrees,
 * Start subscribes to the controller's signals and then sets it going, and from there the signals
 * drive the carousel, the open list and the result popups. Taps on cards and rows come in through
 * the singleton instance and open the panel or the ended popup. The isInitEventIcon flag keeps a
 * filled carousel from being filled again until a forced refresh clears it.
 */
#include "game/events/EventMenuController.h"

#include <algorithm>

#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Prefabs.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "game/common/ButtonBack.h"
#include "game/common/PopupAnimation.h"
#include "game/common/SoundController.h"
#include "game/daily/PopupFreeCash.h"
#include "game/events/EventModeController.h"
#include "game/events/EventPanelController.h"
#include "game/events/EventResults.h"
#include "game/events/ListEventMenu.h"
#include "game/events/ListEventModeController.h"
#include "game/menu/UIMenuController.h"
#include "game/shell/PrefKeys.h"
#include "io/Prefs.h"

namespace vestara {

namespace {

constexpr const char* kTag = "EventMenu";

}  // namespace

// Nodes are looked up in three separate trees and all three binders must be satisfied before a
// child controller is attached, since the node pointers are dereferenced from there on. The host
// component is added last, so a failure returns null without leaving a half-wired host behind. An
// existing host is reused.
EventMenuController* EventMenuController::Attach(Node& eventMenu, Node& carousel, Node& home) {
    PrefabBinder bind(eventMenu, "EventMenuController");
    Node* panelNode = bind.Node("eventPanel");
    Node* listNode = bind.Node("listEventPanel");
    Node* ended = bind.Node("popupEventEnded");
    auto* endedOk = bind.Get<Button>("popupEventEnded/content/btnOk");
    Node* container = bind.Node("resultContainer");
    Node* freeCash = bind.Node("popupFreeCash");
    PrefabBinder homeBind(home, "EventMenuController");
    auto* entry = homeBind.Get<Button>("panelSafe/btnEvent");
    Node* dot = homeBind.Node("panelSafe/btnEvent/dot");
    PrefabBinder carouselBind(carousel, "EventMenuController");
    Node* offline = carouselBind.Node("noNetwork");
    Node* spinner = carouselBind.Node("loading");
    if (!bind.Ok() || !homeBind.Ok() || !carouselBind.Ok()) return nullptr;  // logged
    EventPanelController* panel = EventPanelController::Attach(*panelNode);
    ListEventModeController* list = ListEventModeController::Attach(*listNode);
    ListEventMenu* menu = ListEventMenu::Attach(carousel);
    PopupFreeCash* cash = PopupFreeCash::Attach(*freeCash);
    if (!panel || !list || !menu || !cash) return nullptr;

    auto* self = eventMenu.Get<EventMenuController>() ? eventMenu.Get<EventMenuController>()
                                                      : eventMenu.Add<EventMenuController>();
    self->eventPanel = panel;
    self->listEventPanel = list;
    self->listEventMenu = menu;
    self->popupFreeCash = cash;
    self->popupEventEnded = ended;
    self->resultContainer = container;
    self->noNetwork = offline;
    self->loadingMarker = spinner;
    self->btnEvent = entry;
    self->eventDot = dot;
    ButtonBack::Attach(*ended, *endedOk);
    endedOk->onClick.Connect([ended] { PopupAnimation::Close(*ended); }).Release();
    entry->GetNode().SetActive(true);
    entry->onClick.Connect([self, token = self->Token()] {
        if (!token.expired()) self->OpenListEvent();
    }).Release();
    return self;
}

void EventMenuController::Created() { ClaimInstance(this); }

void EventMenuController::Start() {
    EventModeController* events = EventModeController::instance;
    if (!events) {
        Log::Warn(kTag, "no event controller; the home screen shows no events");
        return;
    }
    auto token = Token();
    // The connections must be in place before events->Init at the end: Init emits initEventIcons,
    // and a menu that subscribed afterwards would miss it and leave the carousel unfilled.
    connections_.push_back(events->initEventIcons.Connect([this, token](const std::string& source) {
        if (!token.expired()) InitEventIcons(source);
    }));
    connections_.push_back(events->catalogueChanged.Connect([this, token] {
        if (token.expired()) return;
        // An open list is opened again so that its rows follow the changed catalogue; a closed one
        // needs nothing, as OpenListEvent opens it afresh.
        if (listEventPanel && listEventPanel->GetNode().ActiveSelf()) listEventPanel->Open();
        ForceRefeshEventIcons();
    }));
    connections_.push_back(events->resultsChanged.Connect([this, token] {
        if (!token.expired()) ShowResults();
    }));
    events->Init("MainMenu");
    // Results settled while the match scene was open wait here.
    ShowResults();
}

void EventMenuController::Destroyed() { connections_.clear(); }

void EventMenuController::InitEventIcons(const std::string&) { StartRoutine(FillCarousel()); }

void EventMenuController::ForceRefeshEventIcons() {
    isInitEventIcon = false;
    InitEventIcons("refresh");
}

// Waits first and looks at the network, the server time and the catalogue only afterwards, so it
// works with what is true at the time of filling and holds no catalogue pointer across the wait.
// If the time or the catalogue is missing, the no-network marker shows and the flag stays false,
// so the next initEventIcons signal tries again.
Routine EventMenuController::FillCarousel() {
    co_await Wait(kFillDelay);
    if (GetRuntime().GetDevice().reachability != Reachability::Reachable) {
        loadingMarker->SetActive(false);
        noNetwork->SetActive(true);
        co_return;
    }
    loadingMarker->SetActive(true);
    noNetwork->SetActive(false);
    if (isInitEventIcon) co_return;
    const EventMode* catalogue = EventModeController::Catalogue();
    if (EventModeController::ServerNow() && catalogue) {
        listEventMenu->FetchMoreItemsFromDataSourceAndUpdate(catalogue->current);
        isInitEventIcon = true;
        RefreshDot();
        co_return;
    }
    loadingMarker->SetActive(false);
    noNetwork->SetActive(true);
}

void EventMenuController::ShowEventPanel(const EventModel& event) {
    // The panel is opened with the host's own copy, because the caller's event may belong to a row
    // or card that is refilled while the panel is up.
    currentEventData = event;
    if (eventPanel) eventPanel->Open(currentEventData);
}

void EventMenuController::ShowEventEnded() {
    if (popupEventEnded) PopupAnimation::Show(*popupEventEnded);
}

void EventMenuController::OpenListEvent() {
    SoundController::PlaySFX(GetRuntime(), "sfx_tap");
    if (listEventPanel) listEventPanel->Open();
}

void EventMenuController::ShowResults() {
    EventModeController* events = EventModeController::instance;
    if (!events || !resultContainer) return;
    // Popups that are gone or about to be destroyed leave the list first: the search below
    // dereferences each entry, and a stale one would make its event count as shown.
    std::erase_if(results, [](EventResults* r) { return !r || r->GetNode().PendingDestroy(); });
    Prefabs prefabs(GetRuntime(), nullptr, nullptr);
    for (const EventResult& result : events->pendingResults) {
        const bool shown = std::any_of(results.begin(), results.end(), [&result](EventResults* r) {
            return r->result.event.event_id == result.event.event_id;
        });
        if (shown) continue;
        // A popup that cannot be built is destroyed and skipped, while its result stays in
        // pendingResults, so the next ShowResults tries it again.
        Node* node = prefabs.Instantiate(kResultsPrefab, resultContainer);
        EventResults* popup = node ? EventResults::Attach(*node) : nullptr;
        if (!popup) {
            Log::Error(kTag, "the result popup cannot be built; event ", result.event.event_id, " waits");
            if (node) GetRuntime().Destroy(node);
            continue;
        }
        results.push_back(popup);
        PopupAnimation::Show(*node);
        popup->Init(result);
    }
    // Runs even when no popup was added, because the dot also depends on whether results are
    // pending.
    RefreshDot();
}

void EventMenuController::RefreshDot() {
    if (!eventDot) return;
    const EventModeController* events = EventModeController::instance;
    const EventMode* catalogue = EventModeController::Catalogue();
    const Prefs* prefs = GetRuntime().prefs;
    const int32_t level = prefs ? prefs->GetInt(PrefKeys::kCurLevel, 0) : 0;
    bool waiting = events && !events->pendingResults.empty();
    // A running event the player could join and has not.
    if (!waiting && events && catalogue && EventModeController::ServerNow())
        waiting = std::any_of(catalogue->current.begin(), catalogue->current.end(), [&](const EventModel& e) {
            // VIP events do not light the dot, and neither do locked or joined ones. At level 5 an
            // event with level_unlock 5 that is not joined lights it; at level 4 it does not.
            return e.vip != 1 && level >= e.level_unlock && !events->IsJoined(e.event_id);
        });
    eventDot->SetActive(waiting);
}

}  // namespace vestara

/*
 * Drives one recycling list from three tabs. A tab tap calls its Init method, which picks the
 * events and the state of the no-live marker, and Fill then stores tab and rows and rebuilds the
 * list. The row callback reads those two fields to choose the layout and the event for each cell.
 * GatherCompleted has to run before InitCompleted, which only shows what was gathered.
 */
#include "game/events/ListEventElement.h"

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Prefabs.h"
#include "engine/RecyclingList.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "game/events/EventActiveThumb.h"
#include "game/events/EventCompletedThumb.h"
#include "game/events/EventModeController.h"
#include "game/events/TemplateCells.h"

namespace vestara {

// Kept in this file, where Prefabs is a complete type, as the unique_ptr member requires.
ListEventElement::~ListEventElement() = default;

ListEventElement* ListEventElement::Attach(Node& element, Node& noLiveMarker) {
    PrefabBinder bind(element, "ListEventElement");
    auto* live = bind.Get<Button>("tabs/btnLive");
    auto* upcoming = bind.Get<Button>("tabs/btnUpcoming");
    auto* completed = bind.Get<Button>("tabs/btnCompleted");
    Node* tabMarker = bind.Node("tabs/marker");
    auto* tabText = bind.Get<UIText>("tabs/marker/txt");
    auto* rowsList = bind.Get<RecyclingList>("list");
    if (!bind.Ok()) return nullptr;  // logged
    // Both layouts must exist and attach on the template before anything is wired, because the
    // cells are checked no further.
    Node* row = rowsList->CellTemplate();
    Node* activeRow = row ? row->Find("activeThumb") : nullptr;
    Node* completedRow = row ? row->Find("completedThumb") : nullptr;
    if (!activeRow || !completedRow || !EventActiveThumb::Attach(*activeRow) || !EventCompletedThumb::Attach(*completedRow)) {
        Log::Error("ListEventElement", element.Path(), ": the list has no event row template");
        return nullptr;
    }
    auto* self = element.Get<ListEventElement>() ? element.Get<ListEventElement>() : element.Add<ListEventElement>();
    self->list = rowsList;
    self->marker = tabMarker;
    self->markerText = tabText;
    // The marker is passed in rather than looked up under the element, and only its address is
    // kept, so it has to outlive this component.
    self->noLiveEvent = &noLiveMarker;
    self->prefabs_ = std::make_unique<Prefabs>(element.GetRuntime(), nullptr, nullptr);
    auto token = self->Token();
    live->onClick.Connect([self, token] { if (!token.expired()) self->InitLive(); }).Release();
    upcoming->onClick.Connect([self, token] { if (!token.expired()) self->InitUpcoming(); }).Release();
    completed->onClick.Connect([self, token] { if (!token.expired()) self->InitCompleted(); }).Release();
    auto attach = [](Node& cell) {
        // Find is dereferenced without a check because the template was shown above to hold both
        // children.
        EventActiveThumb::Attach(*cell.Find("activeThumb"));
        EventCompletedThumb::Attach(*cell.Find("completedThumb"));
    };
    TemplateCells::Use(*rowsList, *self->prefabs_, *self, attach, [self](int index, Node& cell) {
        if (index < 0 || static_cast<size_t>(index) >= self->rows.size()) return;
        const EventModel& event = self->rows[static_cast<size_t>(index)];
        Node* active = cell.Find("activeThumb");
        Node* done = cell.Find("completedThumb");
        const bool completedTab = self->tab == Tab::Completed;
        // A recycled cell may last have been drawn for another tab, so both layouts are set on
        // every draw, one on and one off.
        active->SetActive(!completedTab);
        done->SetActive(completedTab);
        if (completedTab) {
            if (auto* t = done->Get<EventCompletedThumb>()) t->Init(event);
        } else if (auto* t = active->Get<EventActiveThumb>()) {
            t->Init(event, self->tab == Tab::Upcoming);
        }
    });
    return self;
}

void ListEventElement::GatherCompleted() {
    listEventsCompleteJoin.clear();
    const EventModeController* events = EventModeController::instance;
    const auto now = EventModeController::ServerNow();
    // Without a server time nothing can be judged as ended, and the list stays empty instead of
    // keeping old entries.
    if (!events || !now) return;
    for (int32_t id : events->eventJoinList)
        if (auto e = events->SavedEvent(id); e && e->end_date < *now) listEventsCompleteJoin.push_back(*e);
}

void ListEventElement::Fill(Tab shown, std::vector<EventModel> events) {
    // Tab and rows have to be stored before the list is refreshed, since the row callback reads
    // them.
    tab = shown;
    // The labels and kMarkerX are indexed by the value of Tab: Completed is 2, giving the third
    // label and x 170. A change to the enum's order must be made in all three.
    const char* labels[] = {"Live", "Upcoming", "Completed"};
    markerText->SetText(labels[static_cast<int>(shown)]);
    AnchorMoveX(marker, kMarkerX[static_cast<int>(shown)], kMarkerSeconds);
    rows = std::move(events);
    // Going through 0 empties the list even when the old and new tabs hold the same number of
    // rows, say 3 and 3.
    list->SetCount(0);
    list->SetCount(static_cast<int>(rows.size()));
    list->SetScrollOffset(0);
    list->RefreshAll();
}

void ListEventElement::InitLive() {
    const EventMode* catalogue = EventModeController::Catalogue();
    std::vector<EventModel> current = catalogue ? catalogue->current : std::vector<EventModel>{};
    // Tested before the vector is moved into Fill. A missing catalogue counts as no live events
    // and shows the marker.
    noLiveEvent->SetActive(current.empty());
    Fill(Tab::Live, std::move(current));
}

void ListEventElement::InitUpcoming() {
    const EventMode* catalogue = EventModeController::Catalogue();
    noLiveEvent->SetActive(false);
    Fill(Tab::Upcoming, catalogue ? catalogue->next : std::vector<EventModel>{});
}

void ListEventElement::InitCompleted() {
    noLiveEvent->SetActive(false);
    // Passes a copy, so the gathered events are still there the next time the tab is tapped.
    Fill(Tab::Completed, listEventsCompleteJoin);
}

}  // namespace vestara

/*
 * Shows the current events as a carousel of cards that moves on by itself.
 * FetchMoreItemsFromDataSourceAndUpdate stores the events and sets the card count, the row
 * callback maps each card index back to an event, and Update calls Step whenever the timer runs
 * past timeAutoScroll. Dragging sets isDrag, which holds the timer until the drag ends.
 */
#include "game/events/ListEventMenu.h"

#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Prefabs.h"
#include "engine/RecyclingList.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "game/events/EventIcon.h"
#include "game/events/TemplateCells.h"

namespace vestara {

// The Prefabs member needs its full type for deletion, which the includes above provide.
ListEventMenu::~ListEventMenu() = default;

// Two events are shown twice, as A, B, A, B; other counts are unchanged.
int ListEventMenu::CardCount(int n) { return n == 2 ? 4 : n; }

ListEventMenu* ListEventMenu::Attach(Node& carousel) {
    PrefabBinder bind(carousel, "ListEventMenu");
    auto* list = bind.Get<RecyclingList>("eventIcons");
    Node* none = bind.Node("noLiveEvent");
    Node* spinner = bind.Node("loading");
    if (!bind.Ok()) return nullptr;  // logged
    if (!list->CellTemplate() || !EventIcon::Attach(*list->CellTemplate())) {
        Log::Error("ListEventMenu", carousel.Path(), ": the carousel has no event card template");
        return nullptr;
    }
    auto* self = carousel.Get<ListEventMenu>() ? carousel.Get<ListEventMenu>() : carousel.Add<ListEventMenu>();
    self->eventIcons = list;
    self->noLiveEvent = none;
    self->loading = spinner;
    self->prefabs_ = std::make_unique<Prefabs>(carousel.GetRuntime(), nullptr, nullptr);
    auto token = self->Token();
    TemplateCells::Use(*list, *self->prefabs_, *self, [](Node& cell) { EventIcon::Attach(cell); },
                       [self](int index, Node& cell) {
                           // The empty test also protects the modulo below from dividing by 0.
                           // With two events on four cards, index 3 gives 3 % 2 = 1, the second
                           // event.
                           if (self->cards.empty() || index < 0) return;
                           cell.SetActive(true);
                           if (auto* card = cell.Get<EventIcon>())
                               card->Init(self->cards[static_cast<size_t>(index) % self->cards.size()]);
                       });
    list->dragBegan.Connect([self, token] {
        if (!token.expired()) self->isDrag = true;
    }).Release();
    list->dragEnded.Connect([self, token] {
        if (!token.expired()) self->isDrag = false;
    }).Release();
    return self;
}

void ListEventMenu::FetchMoreItemsFromDataSourceAndUpdate(const std::vector<EventModel>& current) {
    if (loading) loading->SetActive(false);
    const int n = static_cast<int>(current.size());
    count = CardCount(n);
    cards = current;
    if (noLiveEvent) noLiveEvent->SetActive(n == 0);
    eventIcons->SetCount(0);
    eventIcons->SetCount(count);
    eventIcons->SetScrollOffset(0);
    eventIcons->RefreshAll();
    isDrag = false;
    // Starting with a full timer makes the first Update that adds time step at once, instead of
    // after a whole interval.
    tempTime = timeAutoScroll;
}

void ListEventMenu::Step() {
    if (count <= 1 || !eventIcons) return;
    auto [first, last] = eventIcons->VisibleRange();
    // The middle of the visible range is taken as the current card: 1 to 3 gives 2, so card 3 is
    // next. With 4 cards, middle 3 gives 4, which wraps to 0. A negative first counts as middle 0.
    const int middle = first < 0 ? 0 : (first + last) / 2;
    int next = middle + 1;
    if (next >= count) next = 0;
    eventIcons->ScrollToIndex(next, kStepSeconds, 0.5f);
}

void ListEventMenu::Update() {
    // A drag or switched-off scrolling freezes tempTime without resetting it, so the time already
    // gathered counts when scrolling resumes.
    if (isDrag || !isAutoScroll || count == 0) return;
    tempTime += GetRuntime().GetClock().DeltaTime();
    if (tempTime > timeAutoScroll) {
        Step();
        tempTime = 0;
    }
}

}  // namespace vestara

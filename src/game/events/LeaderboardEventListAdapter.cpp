/*
 * Feeds a recycling list with the sorted rows of one leaderboard. RetrieveDataAndUpdate clamps the
 * day, sorts the lines and starts a short delayed routine, which swaps the rows in and centres the
 * list on the player. The row callback set up in Attach reads items, day and topicEventModel
 * whenever a cell is drawn, so these fields must match the count given to the list.
 */
#include "game/events/LeaderboardEventListAdapter.h"

#include "engine/Node.h"
#include "engine/Prefabs.h"
#include "engine/RecyclingList.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "game/events/EventRanking.h"
#include "game/events/RankElement.h"
#include "game/events/TemplateCells.h"

namespace vestara {

// Defined here because the header only forward-declares Prefabs, and unique_ptr needs the full
// type to delete it.
LeaderboardEventListAdapter::~LeaderboardEventListAdapter() = default;

LeaderboardEventListAdapter* LeaderboardEventListAdapter::Attach(Node& listNode) {
    auto* recycling = listNode.Get<RecyclingList>();
    if (!recycling || !recycling->CellTemplate()) {
        Log::Error("LeaderboardEventListAdapter", listNode.Path(), " has no recycling list with a row template");
        return nullptr;
    }
    // Trying the template first means a broken row layout fails here, before the component is
    // added.
    if (!RankElement::Attach(*recycling->CellTemplate())) return nullptr;
    auto* self = listNode.Get<LeaderboardEventListAdapter>() ? listNode.Get<LeaderboardEventListAdapter>()
                                                             : listNode.Add<LeaderboardEventListAdapter>();
    self->list = recycling;
    self->prefabs_ = std::make_unique<Prefabs>(listNode.GetRuntime(), nullptr, nullptr);
    TemplateCells::Use(*recycling, *self->prefabs_, *self, [](Node& cell) { RankElement::Attach(cell); },
                       [self](int index, Node& cell) {
                           if (index < 0 || static_cast<size_t>(index) >= self->items.size()) return;
                           // The rank shown is the position in the sorted rows: index 0 is drawn
                           // as rank 1.
                           if (auto* row = cell.Get<RankElement>())
                               row->Init(index + 1, self->items[static_cast<size_t>(index)].userModel, self->day,
                                         self->topicEventModel);
                       });
    return self;
}

void LeaderboardEventListAdapter::RetrieveDataAndUpdate(std::vector<EventUserModel> lines, const EventModel& event,
                                                        int32_t shownDay) {
    topicEventModel = event;
    // Must run before the next step, which moves the lines away and leaves nothing to count days
    // from.
    day = EventRanking::ClampDay(lines, shownDay);
    std::vector<LeaderboardListItemModel> rows;
    for (EventUserModel& l : EventRanking::Order(std::move(lines), day)) rows.push_back({std::move(l)});
    // Cancels a display still waiting out its delay, so an earlier board cannot replace this one.
    StopAllRoutines();
    StartRoutine(ShowAfterDelay(std::move(rows)));
}

Routine LeaderboardEventListAdapter::ShowAfterDelay(std::vector<LeaderboardListItemModel> rows) {
    co_await Wait(kShowDelay);
    // The old rows stay in place until the delay is over; then rows and count change together with
    // no wait between them.
    items = std::move(rows);
    if (!list) co_return;
    list->SetCount(static_cast<int>(items.size()));
    list->RefreshAll();
    // Without a player line the index is -1 and the list is not centred.
    if (int player = PlayerIndex(); player >= 0) list->CentreOn(player);
}

int LeaderboardEventListAdapter::PlayerIndex() const {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].userModel.isPlayer) return static_cast<int>(i);
    return -1;
}

void LeaderboardEventListAdapter::Clear() {
    // Without this, a pending display would fill the list again after it was emptied.
    StopAllRoutines();
    items.clear();
    if (list) list->SetCount(0);
}

}  // namespace vestara

/*
 * Feeds the further reward tiers to a recycling list. Attach checks the row template and installs
 * the cell callbacks, which read tiers by index. Show empties the list at once and starts a
 * delayed routine that stores the new tiers and then sets the count.
 */
#include "game/events/RewardEventModeListAdapter.h"

#include "engine/Node.h"
#include "engine/Prefabs.h"
#include "engine/RecyclingList.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "game/events/RewardElement.h"
#include "game/events/TemplateCells.h"

namespace vestara {

RewardEventModeListAdapter::~RewardEventModeListAdapter() = default;

RewardEventModeListAdapter* RewardEventModeListAdapter::Attach(Node& listNode) {
    auto* recycling = listNode.Get<RecyclingList>();
    // Attaching to the template itself reveals a missing row part here, before cells are cloned
    // from it.
    if (!recycling || !recycling->CellTemplate() || !RewardElement::Attach(*recycling->CellTemplate())) {
        Log::Error("RewardEventModeListAdapter", listNode.Path(), " has no recycling list with a reward row template");
        return nullptr;
    }
    auto* self = listNode.Get<RewardEventModeListAdapter>() ? listNode.Get<RewardEventModeListAdapter>()
                                                            : listNode.Add<RewardEventModeListAdapter>();
    self->list = recycling;
    self->prefabs_ = std::make_unique<Prefabs>(listNode.GetRuntime(), nullptr, nullptr);
    TemplateCells::Use(*recycling, *self->prefabs_, *self, [](Node& cell) { RewardElement::Attach(cell); },
                       [self](int index, Node& cell) {
                           // Guards against an index outside the current tiers, which Show clears
                           // between events.
                           if (index < 0 || static_cast<size_t>(index) >= self->tiers.size()) return;
                           if (auto* row = cell.Get<RewardElement>()) row->Init(self->tiers[static_cast<size_t>(index)]);
                       });
    return self;
}

void RewardEventModeListAdapter::Show(std::vector<RewardsEventModel> further) {
    // Cancels a build still waiting from an earlier Show, so that its tiers cannot replace the
    // newer ones after the delay.
    StopAllRoutines();
    tiers.clear();
    if (list) list->SetCount(0);
    StartRoutine(BuildAfterDelay(std::move(further)));
}

// Taken by value, so the coroutine owns the tiers while it waits.
Routine RewardEventModeListAdapter::BuildAfterDelay(std::vector<RewardsEventModel> further) {
    co_await Wait(kBuildDelay);
    tiers = std::move(further);
    if (!list) co_return;
    // tiers must already be filled here, because the bind callback reads it for the rows.
    list->SetCount(static_cast<int>(tiers.size()));
    list->RefreshAll();
}

}  // namespace vestara

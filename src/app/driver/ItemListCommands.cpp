// Driver command on the dress-up screen's item list: what the list of the current category holds,
// cell by cell, with what a player reads on each cell (price, currency, worn, locked) and the
// item's score for the match's task, which a bot needs to dress by a policy. Read-only: a cell is
// still worn by tapping it.
#include "app/Driver.h"
#include "app/driver/DriverAreas.h"
#include "app/driver/DriverCommands.h"
#include "app/driver/DriverSupport.h"
#include "engine/Node.h"
#include "engine/RecyclingList.h"
#include "engine/Runtime.h"
#include "game/content/LoadDataController.h"
#include "game/match/ItemController.h"
#include "game/match/ItemScrollView.h"
#include "game/match/ScoreController.h"
#include "game/shell/PrefKeys.h"
#include "io/Prefs.h"

namespace vestara {

using namespace driver;

namespace {

constexpr const char* kCashUnit = "1";

// The current category's list: its path (cells are its children "cell<index>") and every entry.
json Items(Driver& d, std::string_view rest) {
    if (!Trim(rest).empty()) return Fail("items takes nothing more");
    ItemController* items = ItemController::instance;
    const LoadDataController* loader = LoadDataController::instance;
    if (d.GetRuntime().GetScenes().ActiveName() != "GamePlay" || !items || !loader)
        return Fail("items needs a match (see match TASK_ID)");
    const int index = items->typeIndex;
    ItemListView* list = items->ListFor(index);
    if (!list || !list->list) return Fail("the match has no item list for category " + std::to_string(index));
    const int32_t level = d.GetRuntime().prefs ? d.GetRuntime().prefs->GetInt(PrefKeys::kCurLevel, 0) : 0;
    json entries = json::array();
    for (int i = 0; i < static_cast<int>(list->Data.size()); ++i) {
        const MyListItemModel& model = list->Data[i];
        if (model.isLast) continue;
        const Item* live = items->FindItem(model.item.id);
        const Item& item = live ? *live : model.item;
        const int32_t key = list->KeyOf(item);
        std::optional<float> score = ScoreController::WeightedScore(key, item);
        // The price a tap meets: the list's own entry says when the item is hired (-1) or owned
        // (a tap wears it at once, with no offer), else the catalogue's price stands.
        int32_t price = item.price;
        if (model.item.vip == 1 || model.item.price == 0 || model.item.price < -1)
            price = 0;
        else if (model.item.price == -1)
            price = -1;
        entries.push_back(json{{"cell", i},
                               {"item", item.id},
                               {"price", price},
                               {"unit", item.price_unit == kCashUnit ? "cash" : "gems"},
                               {"score", score ? Number(*score) : json(nullptr)},
                               {"worn", list->IsSelected(item)},
                               {"locked", item.level_unlock > level}});
    }
    const int32_t type = index >= 0 && index < static_cast<int>(loader->taskData.types.size())
                             ? loader->taskData.types[index].id
                             : 0;
    return json{{"ok", true},
                {"list", list->list->GetNode().Path()},
                {"category", index},
                {"type", type},
                {"items", entries}};
}

}  // namespace

void AddItemListCommands(DriverCommands& table) { table.Add("items", {"items"}, Items); }

}  // namespace vestara

/*
 * Finds the items that open at a given level and shows them in a thumbnail grid. InitPopupNewItem
 * starts GetUnlockItem, which requests the topic files offered in the player's country and lets
 * AddItemsOf collect matches in itemUnlock. Once all requests are answered it sets the count text,
 * starts FillGrid and raises isLoadDone. FillGrid copies the items to shown_, from which BindCell
 * loads the pictures; generation_ marks which filling a late picture belongs to.
 */
#include "game/progression/NewItemPopup.h"

#include <algorithm>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Prefabs.h"
#include "engine/RecyclingList.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "game/config/FirebaseController.h"
#include "game/content/LoadDataController.h"
#include "io/JsonRecord.h"

namespace vestara {

namespace {

constexpr const char* kTag = "NewItemPopup";

// A topic that lists no countries is offered nowhere. When the player's country is itself "ALL",
// topics must list "ALL" to match.
bool OfferedIn(const Topic& topic, const std::string& country) {
    return std::find(topic.countries.begin(), topic.countries.end(), "ALL") != topic.countries.end() ||
           std::find(topic.countries.begin(), topic.countries.end(), country) != topic.countries.end();
}

}  // namespace

NewItemPopup* NewItemPopup::Attach(Node& popup) {
    PrefabBinder bind(popup, kTag);
    auto* text = bind.Get<UIText>("content/description");
    auto* grid = bind.Get<RecyclingList>("content/list");
    auto* submit = bind.Get<Button>("content/btnConfirm");
    if (!bind.Ok()) return nullptr;  // logged
    if (!grid->CellTemplate()) {
        Log::Error(kTag, grid->GetNode().Path(), ": the grid has no cell template");
        return nullptr;
    }
    auto* self = popup.Get<NewItemPopup>() ? popup.Get<NewItemPopup>() : popup.Add<NewItemPopup>();
    self->description = text;
    self->list = grid;
    self->btnConfirm = submit;
    self->prefabs_ = std::make_unique<Prefabs>(popup.GetRuntime(), nullptr, nullptr);
    LifetimeToken token = self->Token();
    // The grid keeps these callbacks, so they test the token before using the popup, which may be
    // gone by then.
    grid->makeCell = [self, token](Node& parent) -> Node* { return token.expired() ? nullptr : self->MakeCell(parent); };
    grid->bindCell = [self, token](int index, Node& cell) {
        if (!token.expired()) self->BindCell(index, cell);
    };
    return self;
}

// The limit itself still shows the exact number: 20 gives "+20 items unlocked!", 21 gives "+20
// more items unlocked!".
std::string NewItemPopup::CountText(size_t count) {
    if (count == 0) return "";
    if (count > static_cast<size_t>(kShownCountLimit)) return "+20 more items unlocked!";
    return "+" + std::to_string(count) + " items unlocked!";
}

bool NewItemPopup::IsExist(int32_t id) const {
    return std::any_of(itemUnlock.begin(), itemUnlock.end(), [id](const Item& i) { return i.id == id; });
}

// Parses into a local record, so a text that fails leaves itemUnlock as it was. The level must be
// equal, not merely reached, and the first copy of an id wins, across files too.
bool NewItemPopup::AddItemsOf(const std::string& text, int32_t level, const std::string& sourceName) {
    ItemData data;
    if (!ParseRecord(text, data, sourceName)) return false;
    for (const ItemType& type : data.types)
        for (const Item& item : type.items)
            if (item.level_unlock == level && !IsExist(item.id)) itemUnlock.push_back(item);
    return true;
}

void NewItemPopup::InitPopupNewItem(int32_t level) {
    if (description) description->SetText("");
    isLoadDone = false;
    StartRoutine(GetUnlockItem(level));
}

Routine NewItemPopup::GetUnlockItem(int32_t level) {
    LoadDataController* loader = LoadDataController::instance;
    const FirebaseController* remote = FirebaseController::instance;
    // With no FirebaseController the country falls back to "ALL", which limits the search to
    // topics offered everywhere.
    const std::string country = remote ? remote->country : "ALL";
    if (!loader) {
        Log::Warn(kTag, "no content loader; no new items can be found");
        isLoadDone = true;
        co_return;
    }
    // Shared with the callbacks, which may outlive this routine; each holds its own reference, so
    // the counter stays valid for a late answer.
    auto pending = std::make_shared<int>(0);
    LifetimeToken token = Token();
    for (const auto& [id, topic] : loader->topicData) {
        if (!OfferedIn(topic, country)) continue;
        const std::string file = "topic_" + std::to_string(id) + ".json";
        // Counted before the request, so the sum is right even if the answer comes during the
        // call.
        ++*pending;
        loader->GetText(file, [this, token, pending, file, level](const std::string& text) {
            // Comes ahead of the early returns, so that an empty or unparsable file also counts as
            // answered; otherwise the wait below would not end.
            --*pending;
            if (token.expired()) return;
            if (text.empty()) {
                Log::Info(kTag, file, " could not be had; it adds no new items");
                return;
            }
            if (!AddItemsOf(text, level, file)) Log::Warn(kTag, file, " does not parse; it adds no new items");
        });
        // Spreads the requests out, one topic file a frame.
        co_await NextFrame();
    }
    // Every answer is in (or failed) before the items are counted. The awaiter is made first, as
    // its own statement: g++ 12 destroys the temporaries of an awaited expression twice, and here
    // that would drop a share of the counter too many and free it while it is still read.
    WaitAwaiter allAnswered = Until([pending] { return *pending == 0; });
    co_await allAnswered;
    if (!itemUnlock.empty()) {
        if (description) description->SetText(CountText(itemUnlock.size()));
        StartRoutine(FillGrid());
    }
    // Set even when nothing was found. It tells that the search is over, not that the grid is
    // filled: FillGrid still waits kGridDelay, half a second.
    isLoadDone = true;
}

Routine NewItemPopup::FillGrid() {
    co_await Wait(kGridDelay);
    RetrieveDataAndUpdate(itemUnlock);
}

// The order matters: shown_ and generation_ change before the grid is refreshed, because BindCell
// reads both. Raising generation_ makes pictures requested for the earlier filling drop out when
// they arrive.
void NewItemPopup::RetrieveDataAndUpdate(const std::vector<Item>& items) {
    shown_ = items;
    ++generation_;
    list->SetCount(static_cast<int>(shown_.size()));
    list->RefreshAll();
    list->SetScrollOffset(0);
}

Node* NewItemPopup::MakeCell(Node& parent) {
    Node* cell = prefabs_->Clone(*list->CellTemplate(), &parent);
    if (cell) cell->SetActive(true);
    return cell;
}

void NewItemPopup::BindCell(int index, Node& cell) {
    if (index < 0 || static_cast<size_t>(index) >= shown_.size()) return;
    Node* thumb = cell.Find("item");
    Node* loading = cell.Find("loading");
    auto* image = thumb ? thumb->Get<UIImage>() : nullptr;
    if (!image) return;
    if (loading) loading->SetActive(true);
    // Made transparent so that a reused cell does not show its former picture while the new one
    // loads; the fade brings it back to 1.
    image->color.a = 0;
    LoadDataController* loader = LoadDataController::instance;
    if (!loader) return;
    const Item& item = shown_[static_cast<size_t>(index)];
    // The cell may show another item by the time the picture comes.
    const uint64_t generation = generation_;
    // The popup and the cell can go separately, so the callback checks a token for each before it
    // uses the raw pointers.
    LifetimeToken cellToken = cell.Token();
    Node* cellNode = &cell;
    loader->LoadSprite(item.thumb_bottom, item.in_local,
                       [this, token = Token(), cellToken, cellNode, index, generation, image, loading](SpritePtr sprite) {
                           if (token.expired() || cellToken.expired() || generation != generation_) return;
                           // Counts on the grid naming a cell "cell" plus its index. If a cell
                           // bound to 3 is reused for 9 and named "cell9", the late picture for 3
                           // is dropped.
                           if (cellNode->Name() != "cell" + std::to_string(index)) return;
                           // Hidden before the null test, so a picture that failed to load ends
                           // the loading mark and leaves the thumbnail transparent.
                           if (loading) loading->SetActive(false);
                           if (!sprite) return;
                           image->SetSprite(sprite);
                           FadeGraphic(&image->GetNode(), 1, kThumbFadeSeconds);
                       });
}

}  // namespace vestara

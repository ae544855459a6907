/*
 * Turns the outfit controller's list for the current category into cell models, draws those models
 * into recycled cells and decides what a tap on a cell does. RebuildData copies the items into
 * Data and sets the list's count; the list obtains and fills its cells through the makeCell and
 * bindCell hooks that Bind installs. A tap returns as a list index to TapItem, which wears the
 * item, takes it off, or leaves an unpaid one to the subclass's TryOn. Data and recentSelectedID
 * hold indexes of the same build, so they are refilled together, and generation_ tells cells that
 * a new build has begun.
 */
#include "game/match/ItemScrollView.h"

#include <algorithm>

#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Node.h"
#include "engine/Prefabs.h"
#include "engine/RecyclingList.h"
#include "engine/Runtime.h"
#include "engine/SpriteLibrary.h"
#include "engine/Tween.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "game/content/LoadDataController.h"
#include "game/daily/ItemElementSaleOff.h"
#include "game/match/GameController.h"
#include "game/match/HireTimeLeft.h"
#include "game/match/ItemController.h"
#include "game/match/MyListItemViewsHolder.h"
#include "game/match/TypeIndex.h"
#include "game/match/UIController.h"
#include "game/shell/TutorialState.h"
#include "game/tutorial/TutorialGameplay.h"

namespace vestara {

namespace {

constexpr const char* kTag = "ItemList";
constexpr const char* kSelectedBackground = "ui/cell_selected";
constexpr const char* kNormalBackground = "ui/cell_normal";
constexpr const char* kCashUnit = "1";

// Accepts null, so a cell may lack some of its parts, and leaves a node alone when it already has
// the wanted state.
void Show(Node* node, bool shown) {
    if (node && node->ActiveSelf() != shown) node->SetActive(shown);
}

// The scene root above a node (where the shared panels live).
Node& TopOf(Node& node) {
    // A node without a parent is its own top, so the result is a valid reference even for a
    // detached tab.
    Node* n = &node;
    while (n->Parent()) n = n->Parent();
    return *n;
}

// An item that costs nothing to wear: free, bought or vip (hired ones cost -1).
bool IsOwnedOrFree(const Item& item) { return item.vip == 1 || item.price == 0 || item.price < -1; }
// Vip wins over the price, so a vip item does not count as hired. For other items -1 means hired,
// 0 free and -2 or lower bought.
bool IsHired(const Item& item) { return item.vip != 1 && item.price == -1; }

}  // namespace

// Both are defined here because the header only forward-declares Prefabs, and the unique_ptr
// member needs the complete type to destroy it.
ItemListView::ItemListView() = default;
ItemListView::~ItemListView() = default;

// ---- Binding -----------------------------------------------------------------------------------

void ItemListView::Created() {
    // The re-enabling of the category buttons and the hint's timer must run even while the tab
    // slides out of view.
    keepRoutinesWhenHidden = true;
    Bind();
}

void ItemListView::Start() {
    // The scene builder may have set the nodes after this was added.
    Bind();
}

// May be called repeatedly. Nodes that are already set are kept, and only the missing ones are
// looked up, the panels from the scene root and the list below the tab.
bool ItemListView::Bind() {
    Node& tab = GetNode();
    Node& scene = TopOf(tab);
    if (!popupNoConnection) popupNoConnection = scene.FindDeep("popupNoConnection");
    if (!lockItemToolTips) lockItemToolTips = scene.FindDeep("lockItemToolTips");
    if (!list) {
        Node* listNode = tab.Find("list");
        list = listNode ? listNode->Get<RecyclingList>() : nullptr;
    }
    if (!list) {
        Log::Error(kTag, tab.Path(), ": no recycling list at child 'list'");
        return false;
    }
    // The list is already hooked, as when Start follows a successful Created. A different list
    // assigned later passes this test and gets its own hooks.
    if (list == hookedList_) return true;
    hookedList_ = list;
    Node* cellTemplate = list->CellTemplate();
    if (!cellTemplate) Log::Error(kTag, list->GetNode().Path(), ": the list has no cell template");

    // Backgrounds: the pack's cards, else the template's own picture.
    SpriteLibrary* sprites = GetRuntime().sprites;
    if (sprites) {
        bgNormal = sprites->Get(kNormalBackground);
        bgSelect = sprites->Get(kSelectedBackground);
    }
    // Only the normal background can come from the template. It is read before any cell is cloned
    // through the hooks below.
    if (cellTemplate) {
        Node* bg = cellTemplate->Find("background");
        UIImage* image = bg ? bg->Get<UIImage>() : nullptr;
        if (!bgNormal && image) bgNormal = image->sprite;
    }
    // Without a selected picture both states share the normal one, so a selected cell does not end
    // up with an empty background.
    if (!bgSelect) bgSelect = bgNormal;

    if (!prefabs_) prefabs_ = std::make_unique<Prefabs>(GetRuntime(), nullptr, nullptr);
    // The hooks are stored in the list, which may outlive this component. The token lets them find
    // that out before they touch any member through this.
    LifetimeToken self = Token();
    list->makeCell = [this, self](Node& parent) -> Node* { return Expired(self) ? nullptr : MakeCell(parent); };
    list->bindCell = [this, self](int index, Node& cell) {
        if (!Expired(self)) BindCell(index, cell);
    };
    return true;
}

// Clones the list's template, or makes a bare child when there is none, and connects the taps once
// for the cell's whole life. Which entry the cell shows is decided later, in BindCell.
Node* ItemListView::MakeCell(Node& parent) {
    Node* cellTemplate = list ? list->CellTemplate() : nullptr;
    Node* cell = cellTemplate ? prefabs_->Clone(*cellTemplate, &parent) : parent.CreateChild("cell");
    if (!cell) return nullptr;
    cell->SetActive(true);
    auto* holder = cell->Add<MyListItemViewsHolder>();
    holder->Collect();
    LifetimeToken self = Token();
    if (holder->tapTarget) {
        // The index is read from the holder at the time of the tap, because the cell is reused for
        // other entries while scrolling. An index captured here would soon point at the wrong
        // item.
        holder->tapConnection = holder->tapTarget->onClick.Connect([this, self, holder] {
            if (!Expired(self) && holder->index >= 0) TapItem(holder->index);
        });
    }
    // The lock button takes the same path as the cell itself; on the extra last cell that path
    // ends in ShowLockHint.
    if (holder->btnLock) {
        holder->lockConnection = holder->btnLock->onClick.Connect([this, self, holder] {
            if (!Expired(self) && holder->index >= 0) TapItem(holder->index);
        });
    }
    return cell;
}

void ItemListView::BindCell(int index, Node& cell) {
    auto* holder = cell.Get<MyListItemViewsHolder>();
    if (!holder) return;
    // A cell that starts showing another entry (or an entry of a new build) reloads its picture.
    bool reload = holder->index != index || holder->generation != generation_;
    // The index and generation are stored after the comparison that needs the old values and
    // before UpdateHolder, which finds its model through the holder's index.
    holder->index = index;
    holder->generation = generation_;
    UpdateHolder(*holder, reload);
}

Node* ItemListView::CellNode(int index) const { return list ? list->CellFor(index) : nullptr; }

// ---- Rebuilding --------------------------------------------------------------------------------

void ItemListView::RebuildData() {
    ItemController* items = ItemController::instance;
    bool tutorial = !TutorialState::Done(GetRuntime());
    Data.clear();
    if (items) {
        // A reference to the controller's own list, not a copy: the tutorial's zero prices are
        // written into the live items, so SyncModel later copies the same zero back into the
        // models.
        std::vector<Item>& current = items->CurrentList();
        size_t count = current.size();
        // With kTutorialItems at 5, a list of 12 items is cut to 5, while a list of 3 keeps all 3.
        if (tutorial && !KeepsWholeTutorialList(items->typeIndex)) count = std::min<size_t>(count, kTutorialItems);
        Data.reserve(count + 1);
        for (size_t i = 0; i < count; ++i) {
            // Every item of the tutorial's lists is free for the match.
            if (tutorial) current[i].price = 0;
            Data.push_back({current[i], false});
        }
    } else {
        Log::Warn(kTag, "no outfit controller; the list is empty");
    }
    // The extra last cell stands for the items not unlocked yet.
    if (!tutorial) Data.push_back({Item{}, true});

    // The remembered cells are indexes into this build.
    recentSelectedID.clear();
    int firstSelected = -1;
    for (int i = 0; i < static_cast<int>(Data.size()); ++i) {
        if (Data[i].isLast || !IsSelected(Data[i].item)) continue;
        // emplace keeps the first index found for a key. The combined accessory list can have
        // several selected items, one for each sub-category, and they are remembered under
        // separate keys.
        recentSelectedID.emplace(KeyOf(Data[i].item), i);
        if (firstSelected < 0) firstSelected = i;
    }

    // Raised before the count is set, so a cell bound for this build sees a different generation
    // and reloads its picture even when its index is unchanged.
    ++generation_;
    if (!list) {
        Log::Warn(kTag, GetNode().Path(), ": no list to show ", Data.size(), " cells");
    } else {
        list->SetCount(static_cast<int>(Data.size()));
        // Aims one cell past the selection, limited to the last cell. With 13 cells and index 4
        // selected the target is 5; with 5 cells and index 4 selected it stays 4. Without a
        // selection the list goes back to 0.
        int target = firstSelected < 0 ? 0 : std::min(firstSelected + 1, static_cast<int>(Data.size()) - 1);
        // Centred, so the selected cell stays in view just before its follower.
        if (!Data.empty()) list->ScrollToIndex(target, kScrollSeconds, 0.5f);
    }
    // Started whether or not there is a list or a controller, so an empty tab does not leave the
    // category buttons disabled.
    StartRoutine(EnableTypeButtonsLater());
}

Routine ItemListView::EnableTypeButtonsLater() {
    co_await Wait(kTypeButtonsDelay);
    // The controller is looked up after the wait, since the one present when the routine began may
    // be gone by now.
    if (auto* ui = UIController::instance) ui->SetTypeButtonsInteractable(true);
}

// ---- Item state --------------------------------------------------------------------------------

int32_t ItemListView::KeyOf(const Item& item) const {
    // The key is shared by the controller's idItemSelected and by recentSelectedID, so both must
    // be addressed through this method. An accessory without a positive sub-category falls back to
    // the current typeID, and without a controller the key is 0.
    ItemController* items = ItemController::instance;
    if (!items) return 0;
    if (items->typeIndex == TypeIndex::Accessory) {
        int32_t sub = items->GetAccessoryChildType(item.id);
        if (sub > 0) return sub;
    }
    return items->typeID;
}

bool ItemListView::IsSelected(const Item& item) const {
    ItemController* items = ItemController::instance;
    // Id 0 is the empty item of the extra last cell, which must not match a category whose
    // recorded selection is 0.
    if (!items || item.id == 0) return false;
    auto it = items->idItemSelected.find(KeyOf(item));
    return it != items->idItemSelected.end() && it->second == item.id;
}

// The index must lie inside Data; that is not checked here. Comparing ids guards against a
// controller that has moved on to another category while Data still holds the old one; the model
// then keeps its last known state.
bool ItemListView::SyncModel(int index) {
    MyListItemModel& model = Data[index];
    if (model.isLast) return false;
    ItemController* items = ItemController::instance;
    if (!items) return false;
    const std::vector<Item>& current = items->CurrentList();
    if (index >= static_cast<int>(current.size()) || current[index].id != model.item.id) return false;
    model.item = current[index];
    return true;
}

// ---- Cells -------------------------------------------------------------------------------------

void ItemListView::UpdateHolder(MyListItemViewsHolder& cell, bool isReload) {
    int index = cell.index;
    if (index < 0 || index >= static_cast<int>(Data.size())) return;
    // live is false when the controller's list no longer has this item at this index. The hire
    // expiry below is looked up by index, so it may only be asked for when live is true.
    bool live = SyncModel(index);
    const MyListItemModel& model = Data[index];
    bool tutorial = !TutorialState::Done(GetRuntime());

    auto setBackground = [&](bool selected) {
        if (cell.background) cell.background->sprite = selected ? bgSelect : bgNormal;
    };
    // The countdown is stopped as well as hidden, since the cell may go on to show an entry that
    // is not hired.
    auto hideHire = [&] {
        if (cell.hireTimeLeft) cell.hireTimeLeft->Stop();
        Show(cell.hireNode, false);
    };

    if (model.isLast) {
        setBackground(false);
        Show(cell.lockNode, true);
        Show(cell.priceBlock, false);
        Show(cell.buyBlock, false);
        Show(cell.tick, false);
        Show(cell.discountTag, false);
        Show(cell.noConnection, false);
        hideHire();
        if (isReload) LoadThumbnail(cell);
        return;
    }

    const Item& item = model.item;
    bool selected = IsSelected(item);
    // During the tutorial nothing counts as hired or unpaid, so the price, discount and countdown
    // parts stay hidden.
    bool hired = !tutorial && IsHired(item);
    bool unpaid = !tutorial && ItemController::IsUnpaid(item);
    bool cash = item.price_unit == kCashUnit;
    if (tutorial && selected) recentSelectedID[KeyOf(item)] = index;

    setBackground(selected);
    Show(cell.lockNode, false);
    // An item that is only tried on gets the selected background but no tick.
    Show(cell.tick, selected && !unpaid);
    // The badge says what the prices do: they took the discount when the catalogue was priced.
    const bool discount = unpaid && !selected && LoadDataController::instance && LoadDataController::instance->isDiscount;
    Show(cell.discountTag, discount);
    if (discount && cell.txtDiscount) cell.txtDiscount->SetText(ItemElementSaleOff::Text());

    // Price block: the price of an unpaid item (while tried on, the clothes cell moves it to
    // the buy block), or the countdown of a hired one.
    bool showBuyBlock = unpaid && selected && cell.buyBlock;
    // Showing the buy block also requires that the cell has one. A cell without it keeps the price
    // in the price block while the item is tried on.
    bool showPrice = unpaid && !showBuyBlock;
    // If the countdown sits inside the price block, that block has to be shown for a hired item
    // too, or its hidden parent would hide the countdown. The price text and currency icons are
    // switched separately and stay off.
    bool hireInPriceBlock = cell.hireNode && cell.priceBlock && cell.hireNode->IsDescendantOf(cell.priceBlock);
    Show(cell.priceBlock, showPrice || (hired && hireInPriceBlock));
    if (cell.txtPrice) {
        Show(&cell.txtPrice->GetNode(), showPrice);
        cell.txtPrice->SetText(std::to_string(item.price));
    }
    Show(cell.iconCash, showPrice && cash);
    Show(cell.iconGem, showPrice && !cash);
    Show(cell.buyBlock, showBuyBlock);
    if (showBuyBlock) {
        if (cell.txtBuyPrice) cell.txtBuyPrice->SetText(std::to_string(item.price));
        Show(cell.iconBuyCash, cash);
        Show(cell.iconBuyGem, !cash);
    }
    if (hired) {
        std::optional<int64_t> expiry;
        if (live)
            if (auto* game = GameController::instance) expiry = game->GetDateTimeItem(index);
        if (expiry && cell.hireTimeLeft) {
            Show(cell.hireNode, true);
            cell.hireTimeLeft->InitCounting(*expiry);
        } else {
            if (!expiry && live) Log::Warn(kTag, "item ", item.id, " is marked hired but has no hire expiry");
            hideHire();
        }
    } else {
        hideHire();
    }

    // Without a reload the picture is left as it is, and only the hint for a missing thumbnail is
    // applied again.
    if (isReload) {
        LoadThumbnail(cell);
    } else {
        bool missing = ThumbnailMissing(item.id);
        Show(cell.noConnection, missing);
        if (missing) Show(cell.thumbnailNode, false);
    }
}

void ItemListView::LoadThumbnail(MyListItemViewsHolder& cell) {
    Runtime& runtime = GetRuntime();
    // Numbers this load for the cell. If the cell moves from request 4 to request 5 while the
    // first picture is still loading, the late arrival holds 4, no longer matches and is dropped.
    uint64_t request = ++cell.thumbRequest;
    // Transparent at once; the previous picture is released (freed when made at run time).
    if (cell.thumbnailNode) runtime.GetTweens().Kill(cell.thumbnailNode, false);
    cell.thumbnail->color = cell.thumbnail->color.WithAlpha(0);
    ItemController::ReplaceSprite(*cell.thumbnail, nullptr);
    Show(cell.noConnection, false);

    int index = cell.index;
    if (index < 0 || index >= static_cast<int>(Data.size()) || Data[index].isLast) {
        // The last cell has no picture.
        Show(cell.thumbnailNode, false);
        Show(cell.loading, false);
        return;
    }
    const Item item = Data[index].item;
    Show(cell.thumbnailNode, true);
    Show(cell.loading, true);

    LifetimeToken self = Token();
    LifetimeToken holderAlive = cell.Token();
    MyListItemViewsHolder* holder = &cell;
    auto arrived = [this, self, holderAlive, holder, request, itemID = item.id](SpritePtr sprite) {
        // The component and the cell can each be destroyed before the picture arrives. Both tokens
        // are tested before the holder is read for its request number.
        if (Expired(self) || Expired(holderAlive) || holder->thumbRequest != request) return;
        Show(holder->loading, false);
        if (!sprite) {
            // No picture from any source: the cell becomes a no-connection hint.
            Log::Warn(kTag, "no thumbnail for item ", itemID, "; its cell shows the no-connection hint");
            // Remembered by item id, because the cell may be reused: UpdateHolder shows the hint
            // from this set, and TapItem opens the no-connection panel instead of wearing the
            // item.
            thumbMissing_.insert(itemID);
            Show(holder->thumbnailNode, false);
            Show(holder->noConnection, true);
            return;
        }
        // A later successful load clears the mark, so the item can be tapped normally again.
        thumbMissing_.erase(itemID);
        ItemController::ReplaceSprite(*holder->thumbnail, std::move(sprite));
        Show(holder->thumbnailNode, true);
        Show(holder->noConnection, false);
        FadeGraphic(holder->thumbnailNode, 1, kThumbFadeSeconds);
    };
    LoadDataController* loader = LoadDataController::instance;
    if (!loader) {
        Log::Warn(kTag, "no content loader for the thumbnail of item ", item.id);
        // A missing loader is handled like a failed load, so the cell leaves its loading state and
        // shows the hint.
        arrived(nullptr);
        return;
    }
    loader->LoadSprite(item.thumb_bottom, item.in_local, std::move(arrived));
}

void ItemListView::RefreshRememberedCell(int32_t typeID, bool forget) {
    auto it = recentSelectedID.find(typeID);
    if (it == recentSelectedID.end()) return;
    // The index is copied out first, because erasing the entry invalidates the iterator.
    int index = it->second;
    if (forget) recentSelectedID.erase(it);
    if (Node* node = CellNode(index))
        if (auto* holder = node->Get<MyListItemViewsHolder>()) UpdateHolder(*holder, false);
}

Node* ItemListView::RememberedCellNode(int32_t typeID) const {
    auto it = recentSelectedID.find(typeID);
    return it == recentSelectedID.end() ? nullptr : CellNode(it->second);
}

// Does nothing when the category has no remembered cell, or when that cell is off screen or has no
// animator.
void ItemListView::PlayBuyEffect(int32_t typeID) {
    Node* node = RememberedCellNode(typeID);
    if (!node) return;
    if (auto* holder = node->Get<MyListItemViewsHolder>(); holder && holder->animator) holder->animator->Play("buy");
}

// The visible range includes its last index. Pictures are not reloaded, only the state of the
// cells.
void ItemListView::RefreshAll() {
    if (!list) return;
    auto [first, last] = list->VisibleRange();
    for (int i = first; i <= last; ++i)
        if (Node* node = CellNode(i))
            if (auto* holder = node->Get<MyListItemViewsHolder>()) UpdateHolder(*holder, false);
}

// ---- Taps --------------------------------------------------------------------------------------

bool ItemListView::TapItem(int index) {
    if (index < 0 || index >= static_cast<int>(Data.size())) return false;
    // Brings the price up to date before it decides the outcome: an item bought since the list was
    // built would otherwise be treated as unpaid. The cell below may be null, since the tapped
    // index need not be on screen.
    SyncModel(index);
    Node* cell = CellNode(index);
    const MyListItemModel& model = Data[index];
    if (model.isLast) {
        ShowLockHint(cell);
        return true;
    }
    // A copy, so it stays valid even if one of the calls below rebuilds Data.
    const Item item = model.item;
    if (ThumbnailMissing(item.id)) {
        ShowNoConnection();
        return true;
    }
    ItemController* items = ItemController::instance;
    if (!items) {
        Log::Warn(kTag, "a tap on item ", item.id, " with no outfit controller");
        return true;
    }
    int32_t key = KeyOf(item);
    bool selected = IsSelected(item);
    if (!TutorialState::Done(GetRuntime())) {
        // The tutorial's chosen item stays on; any other is worn, and the tutorial hears of it.
        if (selected) return true;
        SelectItem(index, key, cell, true);
        if (auto* tutorial = TutorialGameplay::instance) tutorial->ItemWorn(items->typeIndex);
        return true;
    }
    if (selected) {
        // In the clothes list a worn skin can be replaced but not taken off, so the tap counts as
        // handled and changes nothing.
        if (!IsMakeUpList() && items->typeIndex == TypeIndex::Skin) return true;
        TakeOff(index, key);
        return true;
    }
    if (IsOwnedOrFree(item) || IsHired(item)) {
        // With the tick the clothes list has closed the screen's buy popup already.
        SelectItem(index, key, cell, true);
        if (IsMakeUpList()) CloseBuyOffer();
        // Enables submitting again after the clothes list's TryOn disabled it for an unpaid item.
        if (auto* ui = UIController::instance) ui->SetSubmitEnabled(true);
        return true;
    }
    // Only items that are neither selected, free, owned nor hired get here, for example one priced
    // 200.
    TryOn(index, cell);
    return true;
}

// The controller is told first, because UpdateHolder reads the selection from it when the cells
// are redrawn. If index 3 was remembered and 7 is tapped, the map then holds 7, cell 3 is redrawn,
// and cell 7 after it.
void ItemListView::SelectItem(int index, int32_t typeID, Node* cell, bool withTick) {
    if (auto* items = ItemController::instance) items->SelectOnClick(index, cell);
    if (withTick && !IsMakeUpList())
        if (auto* ui = UIController::instance) ui->CloseComfirmAdsBuyPopup();
    // The old index has to be read before the map entry is overwritten, or the previously selected
    // cell could no longer be found and redrawn.
    auto previous = recentSelectedID.find(typeID);
    int previousIndex = previous == recentSelectedID.end() ? -1 : previous->second;
    recentSelectedID[typeID] = index;
    if (previousIndex >= 0 && previousIndex != index)
        if (Node* node = CellNode(previousIndex))
            if (auto* holder = node->Get<MyListItemViewsHolder>()) UpdateHolder(*holder, false);
    // The caller's cell is used if given, else the one on screen. If there is neither, the state
    // is drawn when the entry is next bound.
    if (Node* node = cell ? cell : CellNode(index))
        if (auto* holder = node->Get<MyListItemViewsHolder>()) UpdateHolder(*holder, false);
}

void ItemListView::TakeOff(int index, int32_t typeID) {
    if (auto* items = ItemController::instance) items->RemoveItem(false, typeID, true);
    RefreshRememberedCell(typeID, true);
    // The tapped cell is refreshed on its own as well, because the remembered entry may be absent
    // or point at another index.
    if (Node* node = CellNode(index))
        if (auto* holder = node->Get<MyListItemViewsHolder>()) UpdateHolder(*holder, false);
    CloseBuyOffer();
}

void ItemListView::ShowLockHint(Node* cell) {
    if (!lockItemToolTips) return;
    Node& hint = *lockItemToolTips;
    hint.SetActive(true);
    hint.SetAsLastSibling();
    // At the lock, moved by half a unit left and down.
    Node* anchor = cell ? cell->Find("btnLock") : nullptr;
    if (!anchor) anchor = cell;
    if (anchor && hint.IsUI()) {
        Vec2 target = WorldToDesign(GetRuntime(), anchor->WorldPosition() + Vec3{-0.5f, -0.5f, 0});
        Vec2 centre = hint.ScreenCentre();
        // The parent's scale converts a distance on the design canvas into the hint's own units.
        // With scale 2, a target 100 to the right of and 100 below the centre in design
        // coordinates moves the anchored position by +50 and -50; the y sign is reversed because
        // the two axes run in opposite directions. A scale of 0 leaves that axis unmoved.
        Vec3 scale = hint.Parent() ? hint.Parent()->WorldScale() : Vec3{1, 1, 1};
        UIRect& r = hint.Rect();
        r.anchoredPosition.x += scale.x != 0 ? (target.x - centre.x) / scale.x : 0;
        r.anchoredPosition.y -= scale.y != 0 ? (target.y - centre.y) / scale.y : 0;
    } else if (anchor) {
        hint.SetWorldPosition(anchor->WorldPosition() + Vec3{-0.5f, -0.5f, 0});
    }
    // Keeps an older timer from hiding a newer hint. If the hint is shown at 0 and again at 1.5
    // seconds, the timer at 2 seconds finds a newer serial and does nothing, and the one at 3.5
    // seconds hides it.
    uint64_t serial = ++hintSerial_;
    LifetimeToken hintAlive = hint.Token();
    Invoke(kLockHintSeconds, [this, serial, hintAlive, node = &hint] {
        if (serial == hintSerial_ && !Expired(hintAlive)) node->SetActive(false);
    });
}

void ItemListView::ShowNoConnection() {
    if (!popupNoConnection) {
        Log::Warn(kTag, "no connection, and no popupNoConnection in the scene to say so");
        return;
    }
    popupNoConnection->SetActive(true);
    if (auto* ui = UIController::instance) ui->ShowPanel(*popupNoConnection);
}

// ---- The clothes list --------------------------------------------------------------------------

void ItemScrollView::Created() {
    ClaimInstance(this);
    ItemListView::Created();
    // Registers this list only if the controller has none yet, so one that is already set is kept.
    if (auto* items = ItemController::instance; items && !items->OSAItem) items->OSAItem = this;
}

void ItemScrollView::Start() {
    ItemListView::Start();
    // Tried again for a controller that did not exist yet when Created ran.
    if (auto* items = ItemController::instance; items && !items->OSAItem) items->OSAItem = this;
}

void ItemScrollView::RetrieveDataAndUpdate() { RebuildData(); }

bool ItemScrollView::KeepsWholeTutorialList(int typeIndex) const {
    return typeIndex == TypeIndex::DressSet || typeIndex == TypeIndex::Shoes || typeIndex == TypeIndex::Hair ||
           typeIndex == TypeIndex::Lips;
}

void ItemScrollView::TryOn(int index, Node* cell) {
    const Item item = Data[index].item;
    if (auto* ui = UIController::instance) ui->ShowComfirmBuyPopup(index, item);
    // The tick is off because the buy popup has just been opened; with the tick SelectItem would
    // close it again at once.
    SelectItem(index, KeyOf(item), cell, false);
    // Submitting stays disabled while the unpaid item is on; tapping a free, owned or hired item
    // that is not selected enables it again in TapItem.
    if (auto* ui = UIController::instance) ui->SetSubmitEnabled(false);
}

void ItemScrollView::CloseBuyOffer() {
    if (auto* ui = UIController::instance) ui->CloseComfirmAdsBuyPopup();
}

}  // namespace vestara

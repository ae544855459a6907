/*
 * Shows the scrolling list of prizes and handles its opening, its closing and the display during a
 * claim. Open resets the per-opening state, starts the open clip, lets Fill load the prizes and
 * scrolls to the player's place. The list gets its row nodes from MakeCell and their content from
 * BindCell, which reads rows_. Closing takes two steps: ClosePanel sets closing_ and starts the
 * clip, and the clip's end event hides the node. StartClaiming swaps the close button for the
 * currency bars for a while.
 */
#include "game/progression/RoadMapPanel.h"

#include <algorithm>

#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Prefabs.h"
#include "engine/RecyclingList.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "engine/core/Log.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/common/ButtonBack.h"
#include "game/common/CurrencyBar.h"
#include "game/common/PanelAdjustLayout.h"
#include "game/common/SoundController.h"
#include "game/menu/UIMenuController.h"
#include "game/progression/RoadMapController.h"
#include "game/progression/RoadMapElement.h"
#include "game/shell/PrefKeys.h"
#include "io/Prefs.h"

namespace vestara {

namespace {
constexpr const char* kTag = "RoadMapPanel";
constexpr const char* kOpenClip = "Open";
constexpr const char* kCloseClip = "Close";
}  // namespace

Signal<> RoadMapPanel::OnCloseRoadmap;

RoadMapPanel* RoadMapPanel::Attach(Node& panel) {
    PrefabBinder bind(panel, kTag);
    auto* close = bind.Get<Button>("panelSafe/header/btnClose");
    Node* bars = bind.Node("panelSafe/ObjCurrency");
    Node* soft = bind.Node("panelSafe/ObjCurrency/softCurrencyBar");
    Node* hard = bind.Node("panelSafe/ObjCurrency/hardCurrencyBar");
    auto* list = bind.Get<RecyclingList>("panelSafe/roadMapView");
    auto* clips = bind.Get<Animator>("");
    if (!bind.Ok()) return nullptr;  // logged
    // MakeCell dereferences the template for each row, so a list without one is refused here.
    if (!list->CellTemplate()) {
        Log::Error(kTag, list->GetNode().Path(), ": the list has no row template");
        return nullptr;
    }
    if (!CurrencyBar::Attach(*soft, Currency::Soft) || !CurrencyBar::Attach(*hard, Currency::Hard)) return nullptr;  // logged
    auto* self = panel.Get<RoadMapPanel>() ? panel.Get<RoadMapPanel>() : panel.Add<RoadMapPanel>();
    self->btnClose = close;
    self->ObjCurrency = bars;
    self->roadMapView = list;
    self->animator = clips;
    self->prefabs_ = std::make_unique<Prefabs>(panel.GetRuntime(), nullptr, nullptr);
    Node* safe = panel.Find("panelSafe");
    if (!safe->Get<PanelAdjustLayout>()) safe->Add<PanelAdjustLayout>();
    LifetimeToken token = self->Token();
    list->makeCell = [self, token](Node& parent) -> Node* { return token.expired() ? nullptr : self->MakeCell(parent); };
    list->bindCell = [self, token](int index, Node& cell) {
        if (!token.expired()) self->BindCell(index, cell);
    };
    // Dropping the earlier connections first keeps a repeated Attach from doubling the handlers.
    self->connections_.clear();
    self->connections_.push_back(close->onClick.Connect([self] { self->ClosePanel(); }));
    self->connections_.push_back(clips->Bind(std::string("end:") + kCloseClip, [self] {
        self->GetNode().SetActive(false);
        self->closing_ = false;
    }));
    ButtonBack::Attach(panel, *close);
    return self;
}

void RoadMapPanel::Created() { ClaimInstance(this); }

void RoadMapPanel::Destroyed() { connections_.clear(); }

// Expects rows from the highest level down and returns the row just before the first reached one,
// which is the next goal. For levels 30, 20, 10 a player at 12 gets index 1, at 35 index 0, and at
// 3, with nothing reached, the last index 2. An empty list gives 0.
int RoadMapPanel::ScrollRow(const std::vector<RoadMapPrize>& rows, int32_t playerLevel) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].level <= playerLevel) return std::max(0, static_cast<int>(i) - 1);
    return std::max(0, static_cast<int>(rows.size()) - 1);
}

// A panel playing its close clip counts as not open, so Open can bring it back and a second
// ClosePanel does nothing.
bool RoadMapPanel::IsOpen() const { return GetNode().ActiveSelf() && !closing_; }

void RoadMapPanel::Fill() {
    rows_.clear();
    // The profile's order is reversed to put the highest level first, as ScrollRow needs.
    if (const RoadMapPrizeData* data = RoadMapController::Data()) rows_.assign(data->roadMapPrizes.rbegin(), data->roadMapPrizes.rend());
    roadMapView->SetCount(static_cast<int>(rows_.size()));
    roadMapView->RefreshAll();
}

void RoadMapPanel::Open() {
    if (IsOpen()) return;
    closing_ = false;
    // Both hint fields must be cleared before Fill, since binding the rows hands the hint to a
    // box.
    isShowHandTut = false;
    handBox.reset();
    Node& node = GetNode();
    // Clear of the notch and of the home bar below.
    if (Node* safe = node.Find("panelSafe"))
        if (auto* layout = safe->Get<PanelAdjustLayout>()) {
            layout->offset = -GetRuntime().GetDevice().HomeBarHeight();
            layout->Apply();
        }
    node.SetActive(true);
    if (animator) animator->Play(kOpenClip);
    SoundController::PlaySFX(GetRuntime(), "open_popup");
    Fill();
    const RoadMapController* roadMap = RoadMapController::instance;
    const int32_t level = roadMap ? roadMap->PlayerLevel() : 0;
    if (!rows_.empty()) roadMapView->ScrollToIndex(ScrollRow(rows_, level), kScrollSeconds, kScrollAnchor);
    btnClose->GetNode().Rect().anchoredPosition.x = kCloseShownX;
    btnClose->interactable = true;
    ObjCurrency->Rect().anchoredPosition.x = kBarsHiddenX;
    if (LogTrackingEvent* log = LogTrackingEvent::instance) log->LogEvent("roadmap_open", {});
}

void RoadMapPanel::ClosePanel() {
    if (!IsOpen()) return;
    closing_ = true;
    SoundController::PlaySFX(GetRuntime(), "close_popup");
    OnCloseRoadmap.Emit();
    // The state returns to Menu only if it still says Roadmap, so one set elsewhere in the
    // meantime is kept.
    if (UIMenuController* ui = UIMenuController::instance; ui && ui->stateMenu == STATE_MENU::Roadmap)
        ui->stateMenu = STATE_MENU::Menu;
    // If no clip plays there is no end event to wait for, so the panel is hidden at once;
    // otherwise closing_ would stay set and the node active.
    if (!animator || !animator->Play(kCloseClip)) {
        GetNode().SetActive(false);
        closing_ = false;
    }
}

void RoadMapPanel::StartClaiming() {
    // Counts overlapping claims, each with its own Claiming routine. Two quick claims raise it to
    // 2; the first routine lowers it to 1 and leaves, and the second reaches 0 and slides the
    // button and bars back.
    ++claims_;
    isClaiming = true;
    Runtime& runtime = GetRuntime();
    // Slides still running on these nodes are stopped first, so two tweens do not pull the same
    // node in different directions.
    runtime.GetTweens().Kill(&btnClose->GetNode(), false);
    runtime.GetTweens().Kill(ObjCurrency, false);
    AnchorMoveX(&btnClose->GetNode(), kCloseHiddenX, kSlideSeconds);
    AnchorMoveX(ObjCurrency, kBarsShownX, kSlideSeconds);
    StartRoutine(Claiming());
}

Routine RoadMapPanel::Claiming() {
    co_await Wait(kClaimingSeconds);
    if (--claims_ > 0) co_return;  // a later claim keeps them out
    AnchorMoveX(&btnClose->GetNode(), kCloseShownX, kSlideSeconds);
    AnchorMoveX(ObjCurrency, kBarsHiddenX, kSlideSeconds);
    isClaiming = false;
}

Node* RoadMapPanel::MakeCell(Node& parent) {
    Node* cell = prefabs_->Clone(*roadMapView->CellTemplate(), &parent);
    if (!cell) return nullptr;
    cell->SetActive(true);
    if (!RoadMapElement::Attach(*cell, *this)) Log::Error(kTag, "a road-map row cannot be bound; it stays empty");
    return cell;
}

void RoadMapPanel::BindCell(int index, Node& cell) {
    auto* row = cell.Get<RoadMapElement>();
    if (!row || index < 0 || static_cast<size_t>(index) >= rows_.size()) return;
    row->Init(rows_[static_cast<size_t>(index)]);
}

}  // namespace vestara

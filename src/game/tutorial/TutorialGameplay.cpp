/*
 * Leads a new player through a match one step at a time. Sequence walks the table of steps: it
 * shows a hint, waits for the step's flag, hides the hint and pauses. The flags are set by the
 * report methods at the end, which the match screen calls; they do nothing once the tutorial is
 * done. Meanwhile LateUpdate asks Target where the hand belongs for the current view, so it
 * follows the player even off the path. Attach must bind the nodes first, and ui, clothes and
 * makeup must be set for steps to have targets.
 */
#include "game/tutorial/TutorialGameplay.h"

#include <algorithm>
#include <iterator>

#include "engine/Animator.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/RecyclingList.h"
#include "engine/Runtime.h"
#include "engine/ScrollView.h"
#include "engine/core/Log.h"
#include "game/analytics/AnalyticsLogger.h"
#include "game/match/ItemController.h"
#include "game/match/ItemScrollView.h"
#include "game/match/TypeController.h"
#include "game/match/TypeIndex.h"
#include "game/match/TypeMakeupController.h"
#include "game/match/UIController.h"
#include "game/shell/PlayerPrefsX.h"
#include "game/shell/PrefKeys.h"
#include "game/shell/TutorialState.h"
#include "game/tutorial/TutorialHand.h"
#include "io/Prefs.h"

namespace vestara {

namespace {

// Used for the log and for the binder's messages.
constexpr const char* kTag = "TutorialGameplay";
// The clips named by the step table; Attach refuses a hand that lacks one, so a step cannot fail
// on it halfway through a match.
constexpr const char* kClips[] = {"Item", "Tool1", "makeup"};
// A step about no category in particular, and one that needs the make-up tab to have a category.
constexpr int kNoCategory = -1, kAnyMakeup = -2;
// A hint keeps this far inside the screen's edges.
constexpr float kHintMargin = 12;

// What a step's hand points at.
enum class Aim { ClothesCell, ClothesType, MakeupButton, MakeupCell, MakeupType, BackMakeup, Submit };

// The cell of the list a tap would wear: shown, not worn already (a worn cell ignores taps in
// the tutorial), not the locked last cell, with its picture; one wholly in view first. The list
// itself when it has none.
Node* CellToWear(const ItemListView* view) {
    if (!view || !view->list) return nullptr;
    Node& listNode = view->list->GetNode();
    const Rect port = listNode.ScreenRect();
    // One unit of tolerance on each side, so a cell that rounding puts at -0.5 still counts as
    // wholly in view.
    auto inside = [&port](const Rect& r) {
        return r.x >= port.x - 1 && r.y >= port.y - 1 && r.x + r.w <= port.x + port.w + 1 && r.y + r.h <= port.y + port.h + 1;
    };
    Node* partly = nullptr;
    const auto [first, last] = view->list->VisibleRange();
    // The range is bounded by the data as well, so an index the list reports cannot run past the
    // models; an empty list skips the loop.
    for (int i = std::max(first, 0); i <= last && i < static_cast<int>(view->Data.size()); ++i) {
        const MyListItemModel& model = view->Data[i];
        if (model.isLast || view->IsSelected(model.item) || view->ThumbnailMissing(model.item.id)) continue;
        Node* cell = view->CellNode(i);
        if (!cell || !cell->ActiveInHierarchy()) continue;
        if (inside(cell->ScreenRect())) return cell;
        // Remembers the first cell that is only partly in view, used when no suitable cell is
        // wholly visible.
        if (!partly) partly = cell;
    }
    return partly ? partly : &listNode;
}

// Scrolls the row's scroll view so the child is wholly in view.
void ScrollIntoView(Node* row, const Node& child) {
    auto* scroll = row ? row->Get<ScrollView>() : nullptr;
    if (!scroll) return;
    const Rect port = row->ScreenRect();
    const Rect r = child.ScreenRect();
    Vec2 offset = scroll->ScrollOffset();
    // Each edge that sticks out moves the offset by the part that is hidden: a child at y 70 in a
    // row starting at 100 lowers the offset by 30.
    if (r.y < port.y) offset.y -= port.y - r.y;
    if (r.y + r.h > port.y + port.h) offset.y += r.y + r.h - port.y - port.h;
    if (r.x < port.x) offset.x -= port.x - r.x;
    if (r.x + r.w > port.x + port.w) offset.x += r.x + r.w - port.x - port.w;
    const Vec2 max = scroll->MaxScrollOffset();
    // Clamped to the scroll range, so a child near either end does not pull the row past its
    // content.
    offset = {std::clamp(offset.x, 0.f, max.x), std::clamp(offset.y, 0.f, max.y)};
    scroll->SetScrollOffset(offset);
}

}  // namespace

// One row of the table. The anchor, hint and flag are pointers to members, so the constant table
// can name them without an instance; they are applied to the running tutorial with this->*.
struct TutorialGameplay::Step {
    int number;
    Aim aim;
    int category;  // the category whose button the step needs (kNoCategory, kAnyMakeup)
    Node* TutorialGameplay::*anchor;
    Node* TutorialGameplay::*hint;
    const char* clip;
    bool TutorialGameplay::*waitFor;
    const char* action;
    int index;
    float pause;                  // after the step, overlay on; 0: no pause and the overlay stays off
    bool stopsTypeScroll = false;  // the category bar stops scrolling for the rest of the match
};

namespace {

using T = TutorialGameplay;
// Rows run in this order and their numbers rise from 1 to 11. The logged index is the number plus
// 3, so step 1 logs 4 and step 11 logs 14. A step that picks a category comes before the one that
// wears an item from it. Only the last row has no pause.
const T::Step kSteps[] = {
    {1, Aim::ClothesCell, TypeIndex::DressSet, &T::objItemDress, &T::hintItem, "Item", &T::doneDressSet, "use_dress_set", 4, T::kStepPause},
    {2, Aim::ClothesType, TypeIndex::Shoes, &T::objTypeList, &T::hintShoes, "Tool1", &T::clickShoes, "select_type_shoes", 5, T::kStepPause, true},
    {3, Aim::ClothesCell, TypeIndex::Shoes, &T::objItemDress, &T::hintItem, "Item", &T::doneShoes, "use_shoes", 6, T::kStepPause},
    {4, Aim::ClothesType, TypeIndex::Hair, &T::objTypeList, &T::hintHair, "Tool1", &T::clickHair, "select_type_hair", 7, T::kStepPause},
    {5, Aim::ClothesCell, TypeIndex::Hair, &T::objItemDress, &T::hintItem, "Item", &T::doneHair, "use_hair", 8, T::kStepPause},
    {6, Aim::MakeupButton, kAnyMakeup, &T::objToolMakeup, &T::hintMakeup, "Tool1", &T::clickMakeUp, "select_makeup", 9, T::kStepPause},
    {7, Aim::MakeupCell, TypeIndex::Lips, &T::objItemMakeup, &T::hintMakeupItem, "makeup", &T::doneLips, "use_lips", 10, T::kStepPause},
    {8, Aim::MakeupType, TypeIndex::Lens, &T::objTypeMakeupList, &T::hintLens, "Tool1", &T::clickLens, "select_type_lens", 11, T::kStepPause},
    {9, Aim::MakeupCell, TypeIndex::Lens, &T::objItemMakeup, &T::hintMakeupItem, "makeup", &T::doneLens, "use_lens", 12, T::kStepPause},
    {10, Aim::BackMakeup, kAnyMakeup, &T::objBackMakeup, &T::hintBackMakeup, "Tool1", &T::clickBackMakeup, "back_dressup", 13, T::kBackPause},
    {11, Aim::Submit, kNoCategory, &T::objSubmit, &T::hintSubmit, "Tool1", &T::clickSubmit, "submit", 14, 0},
};
// Follows the last row's number and must be raised if a row is added; this step has no hint, only
// a wait.
constexpr int kConfirmStep = 12;

}  // namespace

TutorialGameplay* TutorialGameplay::Attach(Node& panel) {
    PrefabBinder bind(panel, kTag);
    Node* overlayNode = bind.Node("overlay");
    // The order of this array and the next matters: the fields below are filled by index.
    Node* anchors[] = {bind.Node("objItemDress"), bind.Node("objTypeList"), bind.Node("objToolMakeup"),
                       bind.Node("objItemMakeup"), bind.Node("objTypeMakeupList"), bind.Node("objBackMakeup"),
                       bind.Node("objSubmit")};
    Node* hints[] = {bind.Node("objItemDress/hintItem"), bind.Node("objTypeList/hintShoes"),
                     bind.Node("objTypeList/hintHair"), bind.Node("objToolMakeup/hintMakeup"),
                     bind.Node("objItemMakeup/hintMakeupItem"), bind.Node("objTypeMakeupList/hintLens"),
                     bind.Node("objBackMakeup/hintBackMakeup"), bind.Node("objSubmit/hintSubmit")};
    auto* hand = bind.Get<Animator>("handTUT");
    if (!bind.Ok()) return nullptr;  // logged
    for (const char* clip : kClips)
        if (!hand->HasClip(clip)) {
            Log::Error(kTag, "the hand '", hand->GetNode().Path(), "' has no clip '", clip, "'");
            return nullptr;
        }
    auto* self = panel.Get<TutorialGameplay>() ? panel.Get<TutorialGameplay>() : panel.Add<TutorialGameplay>();
    self->overlay = overlayNode;
    self->objItemDress = anchors[0];
    self->objTypeList = anchors[1];
    self->objToolMakeup = anchors[2];
    self->objItemMakeup = anchors[3];
    self->objTypeMakeupList = anchors[4];
    self->objBackMakeup = anchors[5];
    self->objSubmit = anchors[6];
    self->hintItem = hints[0];
    self->hintShoes = hints[1];
    self->hintHair = hints[2];
    self->hintMakeup = hints[3];
    self->hintMakeupItem = hints[4];
    self->hintLens = hints[5];
    self->hintBackMakeup = hints[6];
    self->hintSubmit = hints[7];
    self->handTUT = hand;
    // Emptied first, so a repeated Attach does not leave two records for one hint.
    self->places_.clear();
    for (Node* hint : hints) {
        hint->SetActive(false);
        Node* tail = hint->Find("tail");
        // The laid-out positions are kept because KeepOnScreen moves the hint and its tail and
        // must be able to start from them again. A hint without a tail is allowed.
        self->places_.push_back({hint, hint->Rect().anchoredPosition, tail, tail ? tail->Rect().anchoredPosition : Vec2{}});
    }
    hand->GetNode().SetActive(false);
    return self;
}

void TutorialGameplay::Created() { ClaimInstance(this); }

// Asks the stored tutorial state, not this component's progress, so a tutorial finished in an
// earlier match counts too.
bool TutorialGameplay::Done() const { return TutorialState::Done(GetRuntime()); }

// ---- the sequence -------------------------------------------------------------------------------

void TutorialGameplay::StartTutorial() {
    // The started flag allows one run per component, so a second call cannot start a parallel
    // sequence.
    if (started_ || Done()) return;
    started_ = true;
    GetNode().SetActive(true);  // its sequence lives while the panel is shown
    StartRoutine(Sequence());
}

Routine TutorialGameplay::Sequence() {
    // The overlay covers the opening delay; ShowHint takes it away when the first hint is ready.
    SetOverlay(true);
    co_await Wait(kStartDelay);
    for (const Step& step : kSteps) {
        currentStep = step.number;
        if (step.stopsTypeScroll) StopTypeScrolling();
        // Checked when the step's turn comes, so a category that was locked at the start but has
        // opened since is not left out.
        if (!Available(step)) {
            // A task without the category (or with it locked) cannot be led through it; the
            // sequence goes on rather than waiting for ever.
            Log::Warn(kTag, "step ", step.number, " (", step.action, ") is left out: its category is not in this match");
            continue;
        }
        ShowHint(step);
        // Flags stay set once raised, so an action the player took early counts: picking the hair
        // category during step 3 already satisfies step 4.
        co_await Until([this, flag = step.waitFor] { return this->*flag; });
        Complete(step);
        if (step.pause > 0) co_await Wait(step.pause);
    }
    currentStep = kConfirmStep;
    // Submitting only opens the way to this last wait; the tutorial is not stored as finished
    // until the player confirms.
    co_await Until([this] { return clickConfirmSubmit; });
    Finish();
}

void TutorialGameplay::Complete(const Step& step) {
    AnalyticsLogger::LogTutorialAction("click", step.action, step.index);
    HideHint();
    // The overlay returns only for steps with a pause. After the submit step it stays off while
    // the confirmation is awaited.
    if (step.pause > 0) SetOverlay(true);
}

void TutorialGameplay::Finish() {
    Prefs* prefs = GetRuntime().prefs;
    // Both keys are written in one transaction, so the finished flag and the first-play value
    // change together. A missing store counts as not saved.
    const bool saved = prefs && prefs->Transaction([](Prefs& p) {
        PlayerPrefsX::SetBool(p, PrefKeys::kIsTutDone, true);
        p.SetInt(PrefKeys::kFirstTimePlayGame, 1);
        return true;
    });
    // Done before the result is examined, so a failed save does not leave the overlay on the
    // screen.
    SetOverlay(false);
    currentStep = kFinished;
    if (!saved) {
        // The next match leads the player through again.
        Log::Error(kTag, "the finished tutorial could not be stored");
        return;
    }
    AnalyticsLogger::LogTutorialAction("finish", "tutorial_finish", kFinishIndex);
}

void TutorialGameplay::SetOverlay(bool on) {
    if (overlay) overlay->SetActive(on);
}

void TutorialGameplay::StopTypeScrolling() {
    auto* scroll = ui && ui->clothesTypeRow ? ui->clothesTypeRow->Get<ScrollView>() : nullptr;
    if (!scroll) return;
    // The current glide is stopped first, then scrolling is switched off; switching it off alone
    // need not end a movement already under way.
    scroll->StopMovement();
    scroll->scrollingEnabled = false;
}

// ---- the hand and the hints ---------------------------------------------------------------------

Node* TutorialGameplay::AnchorOf(const Step& step) const { return this->*step.anchor; }
Node* TutorialGameplay::HintOf(const Step& step) const { return this->*step.hint; }

// Gives null for a locked button as well as for an absent one, so Available leaves out the steps
// that depend on it.
Node* TutorialGameplay::CategoryButton(int category, bool makeUp) const {
    if (!ui) return nullptr;
    if (makeUp) {
        for (TypeMakeupController* b : ui->typeMakeupButton)
            if (b && b->typeIndex == category && b->status != TypeMakeupController::kLocked) return &b->GetNode();
    } else {
        for (TypeController* b : ui->typeButton)
            if (b && b->typeIndex == category && b->status != TypeController::kLocked) return &b->GetNode();
    }
    return nullptr;
}

bool TutorialGameplay::Available(const Step& step) const {
    if (!ui) return false;
    // Tested before the general rule below, because this marker is negative too and would
    // otherwise pass without a make-up tab.
    if (step.category == kAnyMakeup) return !ui->typeMakeupButton.empty() && ui->makeupTab;
    const bool makeUp = step.aim == Aim::MakeupCell || step.aim == Aim::MakeupType;
    // A negative category needs no button, so the submit step is available whenever the screen is
    // set.
    return step.category < 0 || CategoryButton(step.category, makeUp);
}

Node* TutorialGameplay::Target(const Step& step, bool* offTrack) const {
    if (offTrack) *offTrack = false;
    // A null target is not an error: LateUpdate hides the hand and asks again on its next pass.
    if (!ui || !ItemController::instance) return nullptr;
    const STATE_GAMEPLAY state = ui->state_gameplay;
    if (state == STATE_GAMEPLAY::None) return nullptr;  // the view is changing
    Node* back = ui->makeupTab ? ui->makeupTab->Find("btnBackMakeup") : nullptr;
    const int current = ItemController::instance->typeIndex;
    // A player who wandered off the step is pointed back: to the view it needs, then to its
    // category (without the step's hint, which would say the wrong thing there).
    auto detour = [offTrack](Node* node) {
        if (offTrack) *offTrack = true;
        return node;
    };
    // For step 3, a player in the make-up view is sent to the back button, then to the shoes
    // category if another one is selected, and only then to a cell. Each answer comes from the
    // state at that moment, so no detour has to be remembered.
    switch (step.aim) {
        case Aim::ClothesCell:
            if (state == STATE_GAMEPLAY::Makeup) return detour(back);
            if (current != step.category) return detour(CategoryButton(step.category, false));
            return CellToWear(clothes);
        case Aim::ClothesType:
            if (state == STATE_GAMEPLAY::Makeup) return detour(back);
            return CategoryButton(step.category, false);
        // The button is its own target in every view, so this step has no detour.
        case Aim::MakeupButton: return ui->btnMakeup;
        case Aim::MakeupCell:
            if (state != STATE_GAMEPLAY::Makeup) return detour(ui->btnMakeup);
            if (current != step.category) return detour(CategoryButton(step.category, true));
            return CellToWear(makeup);
        case Aim::MakeupType:
            if (state != STATE_GAMEPLAY::Makeup) return detour(ui->btnMakeup);
            return CategoryButton(step.category, true);
        case Aim::BackMakeup: return back;
        case Aim::Submit:
            if (state == STATE_GAMEPLAY::Makeup) return detour(back);
            return ui->btnSubmit;
    }
    return nullptr;
}

void TutorialGameplay::ShowHint(const Step& step) {
    shown_ = &step;
    // Reset so that the LateUpdate below sees a change and starts the animation for the new step.
    visible_ = offTrack_ = false;
    Node& hand = handTUT->GetNode();
    // The hand goes with the step's anchor, over its hint.
    hand.SetParent(AnchorOf(step));
    UIRect& rect = hand.Rect();
    // The hand arrives from the previous step's anchor, so its anchors, pivot, position and scale
    // are all set again to centre it on the new one.
    rect.anchorMin = rect.anchorMax = rect.pivot = {0.5f, 0.5f};
    rect.anchoredPosition = {0, 0};
    hand.localScale = {1, 1, 1};
    // A category button may lie outside its row's visible part, so it is scrolled into view before
    // the hand is placed on it.
    if (step.aim == Aim::ClothesType || step.aim == Aim::MakeupType)
        if (Node* button = CategoryButton(step.category, step.aim == Aim::MakeupType))
            ScrollIntoView(step.aim == Aim::ClothesType ? ui->clothesTypeRow : ui->makeupTypeRow, *button);
    SetOverlay(false);
    LateUpdate();  // placed and shown at once
}

void TutorialGameplay::HideHint() {
    TutorialHand::Hide(*handTUT, shown_ ? HintOf(*shown_) : nullptr);
    // With no step shown LateUpdate returns at once, so the hand stays hidden through the pause.
    shown_ = nullptr;
    visible_ = offTrack_ = false;
}

void TutorialGameplay::LateUpdate() {
    if (!shown_) return;
    bool offTrack = false;
    Node* target = Target(*shown_, &offTrack);
    Node* anchor = AnchorOf(*shown_);
    Node* hint = HintOf(*shown_);
    // Drawn while the control is shown (the make-up tab slides in, the list rebuilds).
    const bool visible = target && target->ActiveInHierarchy();
    // Repeated on every pass while visible, so the anchor, and the hand in it, follows a control
    // that slides or scrolls.
    if (visible) TutorialHand::Cover(*anchor, *target);
    // The hand is restarted only when it appears, disappears, or switches between the step and a
    // detour.
    if (visible != visible_ || offTrack != offTrack_) {
        visible_ = visible;
        offTrack_ = offTrack;
        // Hidden before being shown again, because a detour uses another clip and no hint; without
        // this the step's hint would stay up beside it.
        TutorialHand::Hide(*handTUT, hint);
        if (visible) TutorialHand::Show(*handTUT, offTrack ? TutorialHand::kTapClip : shown_->clip, offTrack ? nullptr : hint);
    }
    // Comes after the anchor was moved, since the hint's place on the screen depends on it.
    if (visible && !offTrack) KeepOnScreen(*hint);
}

void TutorialGameplay::KeepOnScreen(Node& hint) {
    auto place = std::find_if(places_.begin(), places_.end(), [&hint](const Place& p) { return p.hint == &hint; });
    if (place == places_.end()) return;
    // Starts from the laid-out place on every pass; otherwise the shifts of successive passes
    // would add up.
    hint.Rect().anchoredPosition = place->base;
    if (place->tail) place->tail->Rect().anchoredPosition = place->tailBase;
    const Rect screen = GetNode().ScreenRect();
    // Measured at full size: the hint may be growing in.
    const Vec3 scale = hint.localScale;
    // The real scale is put back right after measuring, so the growing animation is not disturbed.
    hint.localScale = {1, 1, 1};
    const Rect r = hint.ScreenRect();
    hint.localScale = scale;
    Vec2 shift{0, 0};
    // A hint whose left edge is at -20 on a screen starting at 0 is moved right by 0 + 12 + 20 =
    // 32. If it is too wide for both margins, the right edge decides, as it is tested last.
    if (r.x < screen.x + kHintMargin) shift.x = screen.x + kHintMargin - r.x;
    if (r.x + r.w > screen.x + screen.w - kHintMargin) shift.x = screen.x + screen.w - kHintMargin - r.x - r.w;
    if (r.y < screen.y + kHintMargin) shift.y = screen.y + kHintMargin - r.y;
    if (r.y + r.h > screen.y + screen.h - kHintMargin) shift.y = screen.y + screen.h - kHintMargin - r.y - r.h;
    if (shift.x == 0 && shift.y == 0) return;
    // Screen y grows downward and anchored y grows upward, hence the minus: a hint 8 too high has
    // shift.y 8 and its anchored y drops by 8.
    hint.Rect().anchoredPosition = place->base + Vec2{shift.x, -shift.y};
    // The tail keeps pointing where it did, along the edge it sits on.
    if (!place->tail) return;
    UIRect& tail = place->tail->Rect();
    // A tail anchored at y 0 or 1 sits on the bottom or top edge and slides sideways; any other
    // sits on a side and slides up or down.
    const bool onTopOrBottom = tail.anchorMin.y == 0 || tail.anchorMin.y == 1;
    // The tail may go up to 30 short of the corner: a hint 300 wide leaves 120 either way. With a
    // shift of 32 to the right, a centred tail moves to -32. The hint must measure at least 60
    // along that edge, since clamp needs its lower bound not above its upper one.
    const float room = (onTopOrBottom ? r.w : r.h) / 2 - 30;
    if (onTopOrBottom)
        tail.anchoredPosition.x = std::clamp(place->tailBase.x - shift.x, -room, room);
    else
        tail.anchoredPosition.y = std::clamp(place->tailBase.y + shift.y, -room, room);
}

// ---- what the screen reports --------------------------------------------------------------------

void TutorialGameplay::TypeClick(int categoryIndex) {
    // The flags below are raised whatever step is current, and a category the steps do not wait
    // for changes nothing.
    if (Done()) return;
    if (categoryIndex == TypeIndex::Shoes) clickShoes = true;
    if (categoryIndex == TypeIndex::Hair) clickHair = true;
    if (categoryIndex == TypeIndex::Lens) clickLens = true;
}

void TutorialGameplay::ItemWorn(int categoryIndex) {
    if (Done()) return;
    // One flag per category that a cell step waits for; wearing anything else leaves the sequence
    // where it is.
    switch (categoryIndex) {
        case TypeIndex::DressSet: doneDressSet = true; break;
        case TypeIndex::Shoes: doneShoes = true; break;
        case TypeIndex::Hair: doneHair = true; break;
        case TypeIndex::Lips: doneLips = true; break;
        case TypeIndex::Lens: doneLens = true; break;
        default: break;
    }
}

void TutorialGameplay::MakeUpClick() {
    if (!Done()) clickMakeUp = true;
}
void TutorialGameplay::BackMakeupClick() {
    if (!Done()) clickBackMakeup = true;
}
void TutorialGameplay::SubmitClick() {
    if (!Done()) clickSubmit = true;
}
void TutorialGameplay::ConfirmSubmitClick() {
    // Releases the last wait in Sequence, after which Finish stores the result.
    if (!Done()) clickConfirmSubmit = true;
}

}  // namespace vestara

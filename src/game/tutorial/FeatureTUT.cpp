/*
 * Chooses at most one home screen hint from the stored flags and the player's level, then keeps
 * its hands on their targets. Start makes the choice once and LateUpdate applies it through Point,
 * which finds, places, shows or hides each hand. The three action methods store the outcome, clear
 * the hint and hide its hands at once; they do not choose a next hint, so that waits for another
 * Start.
 */
#include "game/tutorial/FeatureTUT.h"

#include <algorithm>

#include "engine/Animator.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Prefabs.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "game/config/FirebaseController.h"
#include "game/menu/MainMenuController.h"
#include "game/online/WorldTime.h"
#include "game/shell/PlayerPrefsX.h"
#include "game/shell/PrefKeys.h"
#include "game/tutorial/TutorialHand.h"
#include "io/Prefs.h"

namespace vestara {

namespace {
constexpr const char* kTag = "FeatureTUT";
constexpr const char* kPanel = "featureTUT";
}  // namespace

FeatureTUT* FeatureTUT::Attach(Node& root) {
    Node* panel = root.Find(kPanel);
    if (!panel) {
        // Built over the home screen, so its hands draw above the entries they point at.
        Prefabs prefabs(root.GetRuntime(), nullptr, nullptr);
        panel = prefabs.Instantiate(kPrefab, &root);
        if (!panel) return nullptr;  // logged
    }
    PrefabBinder bind(*panel, kTag);
    auto* spin = bind.Get<Animator>("handSpin");
    auto* roadmap = bind.Get<Animator>("handRoadmap");
    auto* event = bind.Get<Animator>("handEvent");
    auto* download = bind.Get<Animator>("handDownloadEvent");
    if (!bind.Ok()) return nullptr;  // logged
    // A repeated Attach rebinds the component that is already there.
    auto* self = panel->Get<FeatureTUT>() ? panel->Get<FeatureTUT>() : panel->Add<FeatureTUT>();
    self->home_ = &root;
    self->handSpin = spin;
    self->handRoadmap = roadmap;
    self->handEvent = event;
    self->handDownloadEvent = download;
    // All hands start hidden; Point reads a hand's active state to know whether it is showing.
    for (Animator* hand : {spin, roadmap, event, download}) hand->GetNode().SetActive(false);
    return self;
}

void FeatureTUT::Created() { ClaimInstance(this); }

// Without a preference store every flag reads as false.
bool FeatureTUT::Flag(const char* key) const {
    const Prefs* prefs = GetRuntime().prefs;
    return prefs && PlayerPrefsX::GetBool(*prefs, key);
}

void FeatureTUT::SetFlag(const char* key, bool value) {
    if (Prefs* prefs = GetRuntime().prefs) PlayerPrefsX::SetBool(*prefs, key, value);
}

void FeatureTUT::Start() {
    const Prefs* prefs = GetRuntime().prefs;
    const int32_t level = prefs ? prefs->GetInt(PrefKeys::kCurLevel, 0) : 0;
    const FirebaseController* remote = FirebaseController::instance;
    const WorldTime* time = WorldTime::instance;
    isUnlockAllEvent = false;
    if (remote && remote->eventModeData && time && time->currentState == WorldTime::State::Success) {
        // The event list counts only once it has arrived and the world time has been obtained;
        // until then the events are treated as locked.
        const auto& current = remote->eventModeData->current;
        // The emptiness test is needed because all_of is true for an empty list. At level 5,
        // unlock levels 3 and 5 pass, but adding one of 8 makes the result false.
        isUnlockAllEvent = !current.empty() && std::all_of(current.begin(), current.end(), [level](const EventModel& e) {
            return level >= e.level_unlock;
        });
    }
    // The first match below wins: spin, then road map, then events. The spin flag means "show it",
    // while the other two mean "already done", hence their negation.
    isTutDailySpin = isTutRoadmap = isEvent = false;
    if (Flag(kDailySpinTutShow))
        isTutDailySpin = true;
    else if (level > 1 && !Flag(kRoadMapTutDone))
        isTutRoadmap = true;
    else if (isUnlockAllEvent && !Flag(kEventTutDone))
        isEvent = true;
    // The daily checks run only when no hint was chosen, so their popups do not compete with a
    // hand.
    if (!isTutDailySpin && !isTutRoadmap && !isEvent) {
        if (MainMenuController* menu = MainMenuController::instance) {
            menu->CheckDailyShowPopup();
            menu->AutoOpenEventActivePanel();
        } else {
            Log::Warn(kTag, "no home screen controller to run the daily checks");
        }
    }
    // Places the chosen hand right away instead of leaving it to the next update.
    LateUpdate();
}

void FeatureTUT::LateUpdate() {
    Point(handSpin, kSpinEntry, spinEntry_, isTutDailySpin);
    Point(handRoadmap, kRoadmapEntry, roadmapEntry_, isTutRoadmap);
    Point(handEvent, kEventEntry, eventEntry_, isEvent);
    Point(handDownloadEvent, kDownloadEventEntry, downloadEntry_, isEvent);
}

void FeatureTUT::Point(Animator* hand, const char* entry, NodeRef& found, bool wanted) {
    if (!hand) return;
    Node& node = hand->GetNode();
    // The search by name runs only while the reference is empty, so an entry that appears later is
    // still found and a found one is not searched for again.
    if (wanted && !found && home_) found = home_->FindDeep(entry);
    Node* target = wanted ? found.Get() : nullptr;
    const bool shown = target && TutorialHand::Reachable(*target);
    // The position is refreshed on every pass, so the hand follows an entry that moves.
    if (shown) TutorialHand::PlaceAt(node, target->ScreenCentre());
    // Show and Hide run only on a change; otherwise the tap animation would be started anew on
    // every update.
    if (shown == node.ActiveSelf()) return;
    if (shown)
        TutorialHand::Show(*hand, TutorialHand::kTapClip, nullptr);
    else
        TutorialHand::Hide(*hand, nullptr);
}

void FeatureTUT::OnOpenSpin() {
    // This flag is set while the hint is due, so opening the spin clears it, and further openings
    // change nothing.
    if (!Flag(kDailySpinTutShow)) return;
    SetFlag(kDailySpinTutShow, false);
    isTutDailySpin = false;
    Point(handSpin, kSpinEntry, spinEntry_, false);
}

void FeatureTUT::OnClaimed() {
    // The claim is stored even if this hint was not on screen, so a player who has claimed once
    // will not be shown it later.
    if (Flag(kRoadMapTutDone)) return;
    SetFlag(kRoadMapTutDone, true);
    isTutRoadmap = false;
    Point(handRoadmap, kRoadmapEntry, roadmapEntry_, false);
}

void FeatureTUT::ClickDownloadEvent() {
    // Either of the event hint's two hands may be showing, so both are hidden once the flag is
    // stored.
    if (Flag(kEventTutDone)) return;
    SetFlag(kEventTutDone, true);
    isEvent = false;
    Point(handEvent, kEventEntry, eventEntry_, false);
    Point(handDownloadEvent, kDownloadEventEntry, downloadEntry_, false);
}

}  // namespace vestara

/*
 * Points a hand at the home screen's start button after a short wait. Shown restarts the wait,
 * ShowHints marks the hints as due, and from then on LateUpdate follows the button and shows or
 * hides the hand as the button becomes reachable or not.
 */
#include "game/tutorial/HomeTutorialPanel.h"

#include "engine/Animator.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "game/analytics/AnalyticsLogger.h"
#include "game/tutorial/TutorialHand.h"

namespace vestara {

namespace {
constexpr const char* kTag = "HomeTutorialPanel";
}  // namespace

HomeTutorialPanel* HomeTutorialPanel::Attach(Node& panel) {
    PrefabBinder bind(panel, kTag);
    Node* anchor = bind.Node("objStart");
    Node* hint = bind.Node("objStart/hintStart");
    auto* hand = bind.Get<Animator>("objStart/handTUT");
    if (!bind.Ok()) return nullptr;  // logged
    auto* self = panel.Get<HomeTutorialPanel>() ? panel.Get<HomeTutorialPanel>() : panel.Add<HomeTutorialPanel>();
    self->objStart = anchor;
    self->hintStart = hint;
    self->handTUT = hand;
    // The nodes and the flag are reset together, because SetHintsShown trusts the flag to describe
    // what is on screen.
    TutorialHand::Hide(*hand, hint);
    self->hintsShown_ = false;
    return self;
}

void HomeTutorialPanel::Shown() {
    AnalyticsLogger::LogTutorialAction("start", "tutorial_start", 0);
    // Clearing this first keeps LateUpdate idle until the new wait is over.
    hintsDue_ = false;
    SetHintsShown(false);
    // Hiding the panel stopped the previous wait.
    StartRoutine(ShowHints());
}

Routine HomeTutorialPanel::ShowHints() {
    co_await Wait(kHintDelay);
    hintsDue_ = true;
    LateUpdate();
}

Node* HomeTutorialPanel::StartButton() {
    if (startButton) return startButton.Get();
    // The button lies outside this panel, so the search climbs to the topmost node and goes down
    // from there.
    Node* root = &GetNode();
    while (root->Parent()) root = root->Parent();
    startButton = root->FindDeep(kStartButton);
    // LateUpdate asks again on each pass while the button is not found, so the warning is given
    // only once.
    if (!startButton && !warnedNoButton_) {
        warnedNoButton_ = true;
        Log::Warn(kTag, "the home screen has no '", kStartButton, "'; the hand has nothing to point at");
    }
    return startButton.Get();
}

void HomeTutorialPanel::LateUpdate() {
    if (!hintsDue_) return;
    Node* target = StartButton();
    const bool reachable = target && TutorialHand::Reachable(*target);
    if (reachable) TutorialHand::Cover(*objStart, *target);
    SetHintsShown(reachable);
}

void HomeTutorialPanel::SetHintsShown(bool shown) {
    // Acts only on a change, so the running animation is not restarted on every update.
    if (!handTUT || shown == hintsShown_) return;
    hintsShown_ = shown;
    if (shown)
        TutorialHand::Show(*handTUT, TutorialHand::kTapClip, hintStart);
    else
        TutorialHand::Hide(*handTUT, hintStart);
}

}  // namespace vestara

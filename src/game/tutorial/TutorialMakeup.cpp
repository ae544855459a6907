/*
 * Shows one tool's drag hint at a time and aims the hand at a marker placed relative to that hint.
 * Attach must fill the hint list before StartTutorial can find anything; StartTutorial then shows
 * the hint only if its stored key is unset. DoneTutorial hides just the hand and rereads the key,
 * while StopTutorial also hides every hint and forgets the current one.
 */
#include "game/tutorial/TutorialMakeup.h"

#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "game/shell/PlayerPrefsX.h"
#include "game/tutorial/HandTUTAnim.h"
#include "game/tutorial/TutorialHand.h"
#include "io/Prefs.h"

namespace vestara {

namespace {
constexpr const char* kTag = "TutorialMakeup";

// Without a preference store a hint counts as unseen, so it is shown.
bool Seen(Runtime& runtime, const std::string& key) {
    return runtime.prefs && PlayerPrefsX::GetBool(*runtime.prefs, key);
}
}  // namespace

TutorialMakeup* TutorialMakeup::Attach(Node& node) {
    PrefabBinder bind(node, kTag);
    Node* marker = bind.Node("destination");
    auto* handAnim = bind.Get<HandTUTAnim>("hand");
    Node* group = node.Child(0);
    // The hints are found by position, so a marker or hand standing first is refused. The hand may
    // still be null here, as the binder's result is checked afterwards.
    if (!group || group == marker || group == (handAnim ? &handAnim->GetNode() : nullptr) ||
        group->ChildCount() < kToolKeys.size()) {
        Log::Error(kTag, "'", node.Path(), "' needs a first child holding the ", kToolKeys.size(), " tool hints");
        return nullptr;
    }
    if (!bind.Ok()) return nullptr;
    auto* self = node.Get<TutorialMakeup>() ? node.Get<TutorialMakeup>() : node.Add<TutorialMakeup>();
    // A second Attach reuses the component, and clearing keeps the hints from being listed twice.
    self->hints.clear();
    for (size_t i = 0; i < group->ChildCount(); ++i) self->hints.push_back(group->Child(i));
    self->destination = marker;
    self->hand = handAnim;
    return self;
}

void TutorialMakeup::StartTutorial(int id) {
    if (id < 0 || id >= static_cast<int>(kToolKeys.size()) || id >= static_cast<int>(hints.size()) || !hints[id]) {
        Log::Warn(kTag, "no hint for tool ", id);
        return;
    }
    Node* hint = hints[id];
    Vec2 at = hint->ScreenCentre();
    // A brush hint centred at x 300 puts the marker at 400; a lip hint there leaves it at 300.
    if (id != Lip) at.x += kDestinationOffset;
    if (destination) TutorialHand::PlaceAt(*destination, at);
    if (Seen(GetRuntime(), kToolKeys[id])) {
        isDone = true;
        return;
    }
    isDone = false;
    current = hint;
    hint->SetActive(true);
    if (!hand) return;
    // Read after PlaceAt has moved the marker, and set before the hand is activated, so it starts
    // with this tool's end point.
    if (destination) hand->destination = destination->Rect().anchoredPosition;
    hand->GetNode().SetActive(true);
}

void TutorialMakeup::DoneTutorial(const std::string& key) {
    isDone = Seen(GetRuntime(), key);
    if (hand) hand->GetNode().SetActive(false);
}

void TutorialMakeup::StopTutorial() {
    for (Node* hint : hints)
        if (hint) hint->SetActive(false);
    if (hand) hand->GetNode().SetActive(false);
    current = nullptr;
}

}  // namespace vestara

/*
 * Connects to a button's press and decides at the end of the frame whether that press still needs
 * a pulse. Attach puts the component on one node, AddToButtons does so for a tree, and InstallOn
 * runs that from a prefab build hook. Created makes the connection, and Destroyed drops it.
 */
#include "game/common/ButtonHaptic.h"

#include <cstdint>
#include <typeindex>
#include <vector>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/Prefabs.h"
#include "engine/Runtime.h"
#include "game/common/HapticManager.h"

namespace vestara {

ButtonHaptic* ButtonHaptic::Attach(Button& button) {
    Node& node = button.GetNode();
    if (auto* existing = node.Get<ButtonHaptic>()) return existing;
    return node.Add<ButtonHaptic>();
}

void ButtonHaptic::AddToButtons(Node& root) {
    std::vector<Button*> buttons;
    root.GetInChildren(buttons);
    for (Button* button : buttons) Attach(*button);
}

void ButtonHaptic::InstallOn(Prefabs& prefabs) {
    prefabs.AddBuildHook(typeid(ButtonHaptic), [](Node& root, std::string_view prefab) {
        if (prefab.starts_with(kServicesArea)) return;
        AddToButtons(root);
    });
}

void ButtonHaptic::Created() {
    if (Button* button = GetNode().Get<Button>()) pressed_ = button->onPressed.Connect([this] { Pressed(); });
}

void ButtonHaptic::Destroyed() { pressed_.Disconnect(); }

void ButtonHaptic::Pressed() {
    Runtime& runtime = GetRuntime();
    // If the count is 7 here and the button's action pulses, it is 8 at the end of the frame and
    // this press adds nothing.
    const uint64_t before = HapticManager::PulseCount();
    // The callback captures the runtime and the count but not this, so it does not depend on the
    // button outliving its own press.
    runtime.AtEndOfFrame([&runtime, before] {
        // The press has acted: its own tick, or the vibration switch it turned, decides.
        if (HapticManager::PulseCount() != before || !HapticManager::VibrationOn(runtime)) return;
        HapticManager::HapticFeedback(runtime);
    });
}

}  // namespace vestara

// The tick of a button press: on each press of its button, a haptic pulse while "VIBRATION" is
// on. The press is seen before the button acts and the pulse given at the end of the frame, once
// it has: a press whose own action already ticked (an item, a category) gives one pulse, not two,
// and the vibration switch itself ticks when switched on and stays still when switched off.
// Every button of the game has one: InstallOn adds it to each tree the game's prefabs build or
// clone, so no screen or prefab names it.
#pragma once

#include <string_view>

#include "engine/Component.h"
#include "engine/core/Signal.h"

namespace vestara {

class Button;
class Node;
class Prefabs;

class ButtonHaptic : public Component {
public:
    // Prefabs of the outside services' own screens (the consent form, the network's ad): not the
    // game's buttons.
    static constexpr std::string_view kServicesArea = "services/";

    // The button's tick (one per button; a second call returns the first).
    static ButtonHaptic* Attach(Button& button);
    // A tick on every button at or below root.
    static void AddToButtons(Node& root);
    // Every tree prefabs builds or clones from now on gets its buttons' ticks.
    static void InstallOn(Prefabs& prefabs);

    void Created() override;
    void Destroyed() override;

private:
    void Pressed();
    ScopedConnection pressed_;
};

}  // namespace vestara

// The menu's notice that a match's clothes could not be loaded: its button leads to a fresh home
// screen (the main menu loads again).
#pragma once

#include "engine/Component.h"
#include "engine/core/Signal.h"

namespace vestara {

class Button;
class Node;

class PopupItemDataNull : public Component {
public:
    static constexpr int kMainMenuBuildIndex = 1;

    Button* btnHome = nullptr;

    // Binds the popup's button and wires it; null (logged) when it is missing.
    static PopupItemDataNull* Attach(Node& popup);

    // The tap sound, then the main menu loads (once).
    void OnClickHome();

    void Shown() override;

private:
    ScopedConnection home_;
};

}  // namespace vestara

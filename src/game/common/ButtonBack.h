// A popup's own back-key handling: while the popup is shown, the back key runs its close action
// once the first-match tutorial is finished (during the tutorial the key is swallowed). While any
// such popup is shown, a screen's own back handling steps aside (see AnyShown).
#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/core/Signal.h"

namespace vestara {

class Button;
class Node;
class Runtime;

class ButtonBack : public Component {
public:
    // The close action: a tap on the popup's close button.
    std::function<void()> onBack;

    // Gives popup a back-key handler that taps closeButton (respecting whether it can be tapped).
    static ButtonBack* Attach(Node& popup, Button& closeButton);
    // The same with any action.
    static ButtonBack* Attach(Node& popup, std::function<void()> action);
    // A popup with its own back handling is shown now.
    static bool AnyShown(Runtime& runtime);

    void Created() override;
    void Shown() override;
    void Hidden() override;
    void Destroyed() override;

private:
    bool OnBack();
    ScopedConnection handler_;
};

}  // namespace vestara

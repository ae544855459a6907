// The home screen's exit question (the back key opens it): its confirm button quits the game,
// its other buttons and the back key close it.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/core/Signal.h"

namespace vestara {

class Button;
class Node;

class PopupExitGame : public Component {
public:
    Button* btnYes = nullptr;
    Button* btnNo = nullptr;
    Button* btnClose = nullptr;

    // Binds the popup's buttons and wires them; null (logged) when one is missing.
    static PopupExitGame* Attach(Node& popup);

    // Quits the game (once).
    void OnConfirm();
    void Close();

private:
    std::vector<ScopedConnection> connections_;
};

}  // namespace vestara

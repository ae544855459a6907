// The demo screen's controller: tapping startBtn waits half a second, slides `box` across and
// writes "moved" into `status`. It exercises the whole loop (input, routines, tweens, text) until
// the real boot scene takes scene 0.
#pragma once

#include "engine/Behaviour.h"
#include "engine/core/Signal.h"

namespace vestara {

class App;
class Button;
class Node;
class UIText;

class DemoController : public Behaviour {
public:
    static constexpr float kMoveDelay = 0.5f;
    static constexpr float kMoveDuration = 0.5f;
    static constexpr float kMovedX = 200.f;

    // Builds the demo prefab (ui/demo.json) under the scene root and attaches the controller to
    // its root; null, logged, when the prefab or one of its bound nodes is missing.
    static DemoController* Build(App& app, Node& root);

    Node* box = nullptr;
    Button* startBtn = nullptr;
    UIText* status = nullptr;

    void Start() override;

private:
    Routine MoveBox();

    ScopedConnection startClicked_;
    bool moving_ = false;
};

}  // namespace vestara

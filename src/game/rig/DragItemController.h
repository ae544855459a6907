// The make-up tool cursor: a drag that starts on the tool picture hides the tutorial hand, and
// while the pointer is held the picture follows it, keeping the vertical offset between picture
// and finger that the drag started with (so the finger does not cover the tool's tip).
#pragma once

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/PointerHandler.h"
#include "engine/core/Math.h"

namespace vestara {

class Node;

class DragItemController : public Behaviour, public Singleton<DragItemController>, public PointerHandler {
public:
    Node* tutorialHand = nullptr;  // hidden when a drag starts; may be absent
    float offsetY = 0;             // picture minus touch, world units
    bool isDragging = false;

    bool WantsDrag() const override { return true; }
    void BeginDrag(const PointerEvent& e) override;
    void Drag(const PointerEvent& e) override;
    void EndDrag(const PointerEvent& e) override;

    void Created() override;
    void Update() override;

private:
    void Follow(Vec2 screen);
};

}  // namespace vestara

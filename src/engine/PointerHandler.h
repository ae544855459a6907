// Components that react to touches implement this beside Component. The input system sends a
// press to the nearest handler above the touched graphic, a click when the release lands on the
// same handler, and drags to the nearest handler that takes drags.
#pragma once

#include "engine/core/Math.h"

namespace vestara {

struct PointerEvent {
    Vec2 position;   // design canvas, top-left origin
    Vec2 delta;      // since the previous event of this touch
    Vec2 pressPosition;
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual bool WantsClick() const { return false; }
    virtual bool WantsDrag() const { return false; }
    virtual void PointerDown(const PointerEvent&) {}
    virtual void PointerUp(const PointerEvent&) {}
    virtual void PointerClick(const PointerEvent&) {}
    virtual void BeginDrag(const PointerEvent&) {}
    virtual void Drag(const PointerEvent&) {}
    virtual void EndDrag(const PointerEvent&) {}
};

}  // namespace vestara

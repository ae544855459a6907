// A tappable control. A tap is a press and release on the button; it fires onClick when the button
// is interactable (and its groups are), right after onPressed (feedback that must see the press
// before any action runs, whatever order they were connected in). A button without its own graphic
// takes touches through its children's graphics.
#pragma once

#include "engine/Component.h"
#include "engine/PointerHandler.h"
#include "engine/core/Signal.h"

namespace vestara {

class Button : public Component, public PointerHandler {
public:
    bool interactable = true;
    Signal<> onPressed;
    Signal<> onClick;

    bool IsInteractable() const;
    void Click();  // as if tapped (respects interactable)

    bool WantsClick() const override { return true; }
    void PointerClick(const PointerEvent&) override { Click(); }
};

}  // namespace vestara

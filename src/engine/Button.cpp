/*
 * Turns a tap or a direct call into two signals while the button accepts input.
 */
#include "engine/Button.h"

#include "engine/Node.h"

namespace vestara {

bool Button::IsInteractable() const { return interactable && IsShown() && GetNode().EffectiveInteractable(); }

void Button::Click() {
    if (!IsInteractable()) return;
    onPressed.Emit();
    onClick.Emit();
}

}  // namespace vestara

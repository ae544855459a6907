// A bar filled to a value between 0 and 1. The fill child (default: a child named "fill" or
// "Fill") shows it: an image with a fill method gets the value as its fill amount; anything else
// is squeezed horizontally to the value (its x scale), from its left edge: its pivot is moved to
// the left edge once, without moving the rectangle. Nothing else is remembered, so a copied bar
// and fill show the same.
#pragma once

#include "engine/Component.h"
#include "engine/NodeRef.h"
#include "engine/core/Signal.h"

namespace vestara {

class ProgressBar : public Component {
public:
    Signal<float> onValueChanged;

    float Value() const { return value_; }
    // Clamped to 0..1; a value that is not a number reads as 0 (logged).
    void SetValue(float value);

    Node* Fill();
    void SetFill(Node* fill);

    void Start() override;

private:
    void Apply();

    float value_ = 0;
    NodeRef fill_;
};

}  // namespace vestara

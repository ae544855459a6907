// Keeps a stretched panel clear of the screen notch: its top inset becomes the notch height when
// isAdjustTop is set, and its bottom inset becomes -offset when offset is negative (else 0).
#pragma once

#include "engine/Component.h"

namespace vestara {

class PanelAdjustLayout : public Component {
public:
    bool isAdjustTop = true;
    float offset = 0;

    // Applies the insets to the node's rectangle (a UI node; others are left alone, logged).
    void Apply();
};

}  // namespace vestara

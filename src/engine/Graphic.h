// Something drawn with a colour: UI images and texts, world sprites. Fades drive its alpha.
#pragma once

#include "engine/Component.h"
#include "engine/core/Math.h"

namespace vestara {

class Graphic : public Component {
public:
    explicit Graphic(DrawRole role) : Component(role) {}
    Color color = Color::White();
    // Whether touches stop at this graphic (UI only).
    bool raycastTarget = true;
};

}  // namespace vestara

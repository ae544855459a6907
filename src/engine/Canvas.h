// The root of a UI tree. Overlay canvases draw above the world; the others sort among the world's
// sprites by their node's sorting layer and order, so a screen can move a canvas between layers.
// A nested canvas with overrideSorting starts a new sort position.
#pragma once

#include "engine/Component.h"

namespace vestara {

class Canvas : public Component {
public:
    Canvas() : Component(DrawRole::Canvas) {}
    bool overlay = true;
    bool overrideSorting = false;
    // The screen's input switch: off, nothing under this canvas takes touches.
    bool raycastEnabled = true;
};

}  // namespace vestara

// A UI text inside its node's rectangle.
#pragma once

#include <string>

#include "engine/Graphic.h"

namespace vestara {

enum class TextAlign { Left, Centre, Right };

// The body runs after Graphic's constructor, so these inherited fields start with raycastTarget
// off and opaque black, whatever the base class had set.
class UIText : public Graphic {
public:
    std::string text;
    float fontSize = 32;
    TextAlign align = TextAlign::Centre;
    bool wrap = true;
    bool bold = false;

    UIText() : Graphic(DrawRole::Text) {
        raycastTarget = false;
        color = Color::Black();
    }
    void SetText(std::string t) { text = std::move(t); }
};

}  // namespace vestara

// A sprite mask: invisible; its picture, cut at the alpha threshold, defines where renderers on the
// same sorting layer that are "visible inside" may draw. It affects renderers whose order o
// satisfies backOrder < o <= frontOrder.
#pragma once

#include "engine/Component.h"
#include "engine/Sprite.h"

namespace vestara {

class SpriteMask : public Component {
public:
    SpriteMask() : Component(DrawRole::Mask) {}
    SpritePtr sprite;
    float alphaCutoff = 0.2f;
    int frontOrder = 0;
    int backOrder = 0;

    bool Covers(int sortingLayer, int order) const;
};

}  // namespace vestara

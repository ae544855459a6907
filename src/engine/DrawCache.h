// Marks a node whose world sprites and masks, drawn one after another, make one picture that
// changes seldom (a dressed model): the renderer draws them once into a texture of their own and
// puts that texture on screen with one quad for as long as none of them moves or changes. It
// carries no state; the renderer keeps the texture.
#pragma once

#include "engine/Component.h"

namespace vestara {

class DrawCache : public Component {};

}  // namespace vestara

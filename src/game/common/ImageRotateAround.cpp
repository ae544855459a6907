#include "game/common/ImageRotateAround.h"

#include <cmath>

#include "engine/Node.h"
#include "engine/Runtime.h"

namespace vestara {

void ImageRotateAround::Update() {
    Node& node = GetNode();
    // Kept within one turn so the angle never loses precision over a long session.
    node.localRotation = std::fmod(node.localRotation - degreesPerSecond * GetRuntime().GetClock().DeltaTime(), 360.f);
}

}  // namespace vestara

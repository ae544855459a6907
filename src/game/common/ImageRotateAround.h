// Turns its node about the axis facing the viewer at a steady 20 degrees a second (clockwise on
// screen), for rays and spinners.
#pragma once

#include "engine/Component.h"

namespace vestara {

class ImageRotateAround : public Component {
public:
    static constexpr float kDegreesPerSecond = 20.f;
    float degreesPerSecond = kDegreesPerSecond;

    void Update() override;
};

}  // namespace vestara

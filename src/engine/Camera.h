// The world camera: orthographic, centred on its node. With the default size the design canvas
// maps one to one onto the world at 100 px per unit, origin at the canvas centre.
#pragma once

#include "engine/Component.h"
#include "engine/core/Math.h"

namespace vestara {

class Camera : public Component {
public:
    static constexpr float kDesignWidth = 750.f;
    static constexpr float kDesignHeight = 1334.f;

    float orthographicSize = 6.67f;  // half the view height in units

    static Camera* main;  // the camera of the active scene, if any

    Vec2 WorldToScreen(Vec3 world) const;  // design canvas, top-left origin, y down
    Vec3 ScreenToWorld(Vec2 screen) const;
    float PixelsPerUnit() const { return kDesignHeight / (2 * orthographicSize); }

    void Shown() override;
    void Destroyed() override;
};

// Conversions for the default camera when none exists.
Vec2 WorldToDesign(Vec3 world);
Vec3 DesignToWorld(Vec2 design);

}  // namespace vestara

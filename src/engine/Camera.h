// The world camera: orthographic, centred on its node, 100 px per unit with the default size, so
// the 9:16 design canvas maps one to one onto the world with the origin at its centre. A taller
// canvas (a taller phone) shows more of the world at the same scale: extraAbove says how much of
// the extra height lies above the 9:16 view (0.5: as much above as below; 1: all of it above, so
// what stood at the bottom of the screen stays there).
#pragma once

#include "engine/Component.h"
#include "engine/DesignCanvas.h"
#include "engine/core/Math.h"

namespace vestara {

class Runtime;

class Camera : public Component {
public:
    static constexpr float kDesignWidth = DesignCanvas::kWidth;

    float orthographicSize = 6.67f;  // half the view height in units on the 9:16 canvas
    float extraAbove = 0.5f;         // share of a taller canvas's extra height shown above

    static Camera* main;  // the camera of the active scene, if any

    Vec2 WorldToScreen(Vec3 world) const;  // design canvas, top-left origin, y down
    Vec3 ScreenToWorld(Vec2 screen) const;
    float PixelsPerUnit() const { return DesignCanvas::kBaseHeight / (2 * orthographicSize); }
    // Where the camera's centre falls on a canvas of this height (design y, down).
    float CentreY(float canvasHeight) const {
        return DesignCanvas::kBaseHeight / 2 + extraAbove * (canvasHeight - DesignCanvas::kBaseHeight);
    }

    void Shown() override;
    void Destroyed() override;
};

// World units to design-canvas pixels and back through the main camera, or, when there is none,
// a default one (100 px per unit, the origin at the centre of the runtime's canvas).
Vec2 WorldToDesign(Runtime& runtime, Vec3 world);
Vec3 DesignToWorld(Runtime& runtime, Vec2 design);

}  // namespace vestara

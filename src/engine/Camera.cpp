/*
 * Converts between world units and canvas pixels, flipping y, through the main camera or a fixed
 * fallback scale.
 */
#include "engine/Camera.h"

#include "engine/Device.h"
#include "engine/Node.h"
#include "engine/Runtime.h"

namespace vestara {

Camera* Camera::main = nullptr;

// With the default size, a camera at the origin and a 1334 canvas, world (1, 1) lands at (475,
// 567).
Vec2 Camera::WorldToScreen(Vec3 world) const {
    Vec3 c = GetNode().WorldPosition();
    float ppu = PixelsPerUnit();
    float centreY = CentreY(GetRuntime().GetDevice().CanvasHeight());
    return {kDesignWidth / 2 + (world.x - c.x) * ppu, centreY - (world.y - c.y) * ppu};
}

// The inverse of WorldToScreen; depth is lost, so z is 0.
Vec3 Camera::ScreenToWorld(Vec2 s) const {
    Vec3 c = GetNode().WorldPosition();
    float ppu = PixelsPerUnit();
    float centreY = CentreY(GetRuntime().GetDevice().CanvasHeight());
    return {c.x + (s.x - kDesignWidth / 2) / ppu, c.y - (s.y - centreY) / ppu, 0};
}

// The first camera shown keeps the role until destroyed; hiding it doesn't give it up.
void Camera::Shown() {
    if (!main) main = this;
}

void Camera::Destroyed() {
    if (main == this) main = nullptr;
}

Vec2 WorldToDesign(Runtime& runtime, Vec3 world) {
    if (Camera::main) return Camera::main->WorldToScreen(world);
    const float centreY = runtime.GetDevice().CanvasHeight() / 2;
    return {Camera::kDesignWidth / 2 + world.x * 100, centreY - world.y * 100};
}

Vec3 DesignToWorld(Runtime& runtime, Vec2 d) {
    if (Camera::main) return Camera::main->ScreenToWorld(d);
    const float centreY = runtime.GetDevice().CanvasHeight() / 2;
    return {(d.x - Camera::kDesignWidth / 2) / 100, (centreY - d.y) / 100, 0};
}

}  // namespace vestara

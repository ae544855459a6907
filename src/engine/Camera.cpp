#include "engine/Camera.h"

#include "engine/Node.h"

namespace vestara {

Camera* Camera::main = nullptr;

Vec2 Camera::WorldToScreen(Vec3 world) const {
    Vec3 c = GetNode().WorldPosition();
    float ppu = PixelsPerUnit();
    return {kDesignWidth / 2 + (world.x - c.x) * ppu, kDesignHeight / 2 - (world.y - c.y) * ppu};
}

Vec3 Camera::ScreenToWorld(Vec2 s) const {
    Vec3 c = GetNode().WorldPosition();
    float ppu = PixelsPerUnit();
    return {c.x + (s.x - kDesignWidth / 2) / ppu, c.y - (s.y - kDesignHeight / 2) / ppu, 0};
}

void Camera::Shown() {
    if (!main) main = this;
}

void Camera::Destroyed() {
    if (main == this) main = nullptr;
}

Vec2 WorldToDesign(Vec3 world) {
    if (Camera::main) return Camera::main->WorldToScreen(world);
    return {Camera::kDesignWidth / 2 + world.x * 100, Camera::kDesignHeight / 2 - world.y * 100};
}

Vec3 DesignToWorld(Vec2 d) {
    if (Camera::main) return Camera::main->ScreenToWorld(d);
    return {(d.x - Camera::kDesignWidth / 2) / 100, (Camera::kDesignHeight / 2 - d.y) / 100, 0};
}

}  // namespace vestara

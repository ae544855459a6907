/*
 * Moves its node with the pointer between drag start and release. BeginDrag stores the offset and
 * sets isDragging; from then on both Drag events and the per-frame Update call Follow.
 */
#include "game/rig/DragItemController.h"

#include "engine/Camera.h"
#include "engine/Node.h"
#include "engine/Runtime.h"

namespace vestara {


void DragItemController::Created() { ClaimInstance(this); }

void DragItemController::BeginDrag(const PointerEvent& e) {
    if (tutorialHand) tutorialHand->SetActive(false);
    // The drag begins past the drag threshold; the offset is taken from where the finger went down.
    offsetY = GetNode().WorldPosition().y - DesignToWorld(GetRuntime(), e.pressPosition).y;
    isDragging = true;
    Follow(e.position);
}

void DragItemController::Drag(const PointerEvent& e) { Follow(e.position); }

void DragItemController::EndDrag(const PointerEvent&) { isDragging = false; }

void DragItemController::Update() {
    Input& input = GetRuntime().GetInput();
    if (!isDragging) return;
    // Polling the pointer ends the drag even if no EndDrag arrives.
    if (!input.PointerHeld()) {
        isDragging = false;
        return;
    }
    Follow(input.PointerPosition());
}

void DragItemController::Follow(Vec2 screen) {
    Vec3 w = DesignToWorld(GetRuntime(), screen);
    Vec3 current = GetNode().WorldPosition();
    // Picture at y 3, press at y 1: the offset is 2, so a finger at y 4 puts the picture at 6.
    GetNode().SetWorldPosition(Vec3{w.x, w.y + offsetY, current.z});
}

}  // namespace vestara

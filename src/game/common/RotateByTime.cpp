#include "game/common/RotateByTime.h"

#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"

namespace vestara {

void RotateByTime::Shown() { StartRoutine(Spins()); }

Routine RotateByTime::Spins() {
    Node* node = &GetNode();
    for (;;) {
        // Each spin starts from the resting angle, so the turns never add up.
        GetRuntime().GetTweens().Kill(node, false);
        node->localRotation = 0;
        node->localScale = {1, 1, 1};
        RotateTo(node, kSpinDegrees, kSpinSeconds, Ease::InOutExpo);
        ScaleTo(node, kSwell, kSwellSeconds, Ease::InQuad).SetDelay(kSwellDelay);
        ScaleTo(node, 1, kSwellSeconds, Ease::OutQuad).SetDelay(kShrinkDelay);
        co_await Wait(kInterval);
    }
}

}  // namespace vestara

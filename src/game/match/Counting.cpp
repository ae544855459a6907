#include "game/match/Counting.h"

#include "engine/UIText.h"
#include "engine/core/Text.h"

namespace vestara {

void Counting::StartCounting() {
    isStart = true;
    // A roll time under one step finishes in one step.
    const float steps = duration / kFixedStep;
    step = steps > 1 ? (destination - recentNumber) / steps : destination - recentNumber;
}

void Counting::FixedUpdate() {
    if (!isStart) return;
    if (recentNumber < destination - kStopMargin) {
        recentNumber += step;
        if (text) text->text = text::Round00(recentNumber);
    } else {
        // The display keeps the last value shown (it may stop a fraction short of the destination).
        isStart = false;
    }
}

}  // namespace vestara

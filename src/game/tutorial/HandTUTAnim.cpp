#include "game/tutorial/HandTUTAnim.h"

#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"

namespace vestara {

void HandTUTAnim::Shown() {
    // Hiding stopped the previous loop; every showing starts from the start position.
    StopAllRoutines();
    StartRoutine(Loop());
}

Routine HandTUTAnim::Loop() {
    Node& hand = GetNode();
    for (;;) {
        GetRuntime().GetTweens().Kill(&hand, false);
        hand.Rect().anchoredPosition = startPosition;
        co_await Wait(kRestSeconds);
        // The destination is read at each pass: a hint may move it while the hand is shown.
        co_await AnchorMove(&hand, destination, kMoveSeconds, Ease::Linear);
        co_await Wait(kRestSeconds);
    }
}

}  // namespace vestara

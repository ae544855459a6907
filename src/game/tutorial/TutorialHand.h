// Where a tutorial's pointing hand goes: its pieces are placed on the screen's real controls each
// frame (the layout may change with the screen's shape, a notch or a slide), and a hand is shown
// only while a finger could reach the control it points at.
#pragma once

#include "engine/core/Math.h"

namespace vestara {

class Animator;
class Node;

class TutorialHand {
public:
    static constexpr const char* kTapClip = "Tool1";
    static constexpr float kHintGrowSeconds = 0.25f;

    // Shows the hand playing its clip and the hint (if any) growing in; Hide takes both away.
    static void Show(Animator& hand, const char* clip, Node* hint);
    static void Hide(Animator& hand, Node* hint);
    // Moves the UI node so its pivot lands on the design-canvas point (top-left origin, y down).
    static void PlaceAt(Node& node, Vec2 designPoint);
    // Moves and sizes the UI node over the target's rectangle (pivot centred on it).
    static void Cover(Node& node, const Node& target);
    // The target is shown and a tap at its centre would reach it (no popup covers it).
    static bool Reachable(const Node& target);
};

}  // namespace vestara

/*
 * Converts rectangles and points measured on the design canvas into a node's anchored position and
 * size, and switches a hand and its hint on or off. Cover sets the size and pivot first, then
 * leaves the move to PlaceAt, which measures the node afresh and shifts it by the distance still
 * missing.
 */
#include "game/tutorial/TutorialHand.h"

#include "engine/Animator.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"

namespace vestara {

namespace {

// The parent's scale, which the node's anchored position is measured in.
Vec2 ParentScale(const Node& node) {
    // A missing parent or a zero scale on an axis counts as 1, so the callers can divide by the
    // result.
    if (!node.Parent()) return {1, 1};
    Vec3 s = node.Parent()->WorldScale();
    return {s.x != 0 ? s.x : 1, s.y != 0 ? s.y : 1};
}

}  // namespace

void TutorialHand::Show(Animator& hand, const char* clip, Node* hint) {
    hand.GetNode().SetActive(true);
    hand.Play(clip);
    if (!hint) return;
    hint->SetActive(true);
    // A growth still running from an earlier Show would keep writing the scale, so it ends before
    // the reset to zero.
    hint->GetRuntime().GetTweens().Kill(hint, false);
    hint->localScale = {0, 0, 1};
    ScaleTo(hint, 1, kHintGrowSeconds, Ease::OutBack);
}

void TutorialHand::Hide(Animator& hand, Node* hint) {
    hand.GetNode().SetActive(false);
    if (hint) hint->SetActive(false);
}

void TutorialHand::PlaceAt(Node& node, Vec2 designPoint) {
    UIRect& rect = node.Rect();
    const vestara::Rect now = node.ScreenRect();
    // Pivot y counts from the bottom but the canvas from the top: with y 100 and height 40, pivot
    // 1 gives 100 and pivot 0 gives 140.
    const Vec2 pivot{now.x + rect.pivot.x * now.w, now.y + (1 - rect.pivot.y) * now.h};
    const Vec2 scale = ParentScale(node);
    rect.anchoredPosition.x += (designPoint.x - pivot.x) / scale.x;
    rect.anchoredPosition.y -= (designPoint.y - pivot.y) / scale.y;  // rect y grows upwards
}

void TutorialHand::Cover(Node& node, const Node& target) {
    const vestara::Rect r = target.ScreenRect();
    UIRect& rect = node.Rect();
    const Vec2 scale = ParentScale(node);
    const Vec3 own = node.localScale;
    rect.anchorMax = rect.anchorMin;  // a fixed size, whatever the parent's shape
    rect.pivot = {0.5f, 0.5f};
    // Both scales multiply the size when drawn, so both are divided out: 200 wide under scales 2
    // and 0.5 stays 200.
    rect.sizeDelta = {r.w / scale.x / (own.x != 0 ? own.x : 1), r.h / scale.y / (own.y != 0 ? own.y : 1)};
    PlaceAt(node, r.Centre());
}

bool TutorialHand::Reachable(const Node& target) {
    if (!target.ActiveInHierarchy()) return false;
    const Node* hit = target.GetRuntime().GetInput().TapTarget(target.ScreenCentre());
    // A hit on the target's child or on its ancestor counts too; no hit, or an unrelated node,
    // does not.
    return hit && (hit == &target || hit->IsDescendantOf(&target) || target.IsDescendantOf(hit));
}

}  // namespace vestara

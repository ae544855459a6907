// Scrolling by moving the content's anchored position: offsets are measured from the laid-out
// rectangles, so any content anchors and pivot work.
#include "engine/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"

namespace vestara {

namespace {

constexpr float kStopSpeed = 1.f;  // design px per second below which gliding ends

// Screen distances divided by this scale become the units of the content's anchored position.
Vec2 ParentScale(const Node& n) {
    if (!n.Parent()) return {1, 1};
    Vec3 s = n.Parent()->WorldScale();
    return {s.x, s.y};
}

// A parent scaled to zero would give infinite or undefined positions; returning 0 leaves the
// content where it is.
float SafeDiv(float a, float b) { return std::fabs(b) > 1e-6f ? a / b : 0.f; }

Vec2 Clamp01(Vec2 v) {
    // NaN and infinity become 0, since clamp would let NaN through.
    auto c = [](float x) { return std::isfinite(x) ? std::clamp(x, 0.f, 1.f) : 0.f; };
    return {c(v.x), c(v.y)};
}

}  // namespace

Node* ScrollView::Content() {
    if (Node* n = content_.Get()) return n;
    // Used when no content is set or the set one is gone; the node found is remembered, and the
    // view itself is refused as its own content.
    if (Node* n = GetNode().Find("content"); n && n != &GetNode()) {
        content_.Set(n);
        return n;
    }
    return nullptr;
}

void ScrollView::SetContent(Node* content) {
    content_.Set(content);
}

Vec2 ScrollView::ScrollOffset() {
    Node* c = Content();
    if (!c) return {};
    Rect view = GetNode().ScreenRect();
    Rect r = c->ScreenRect();
    // With the view's left edge at 100 and the content's at 40, the content is scrolled by 60.
    return {view.x - r.x, view.y - r.y};
}

Vec2 ScrollView::MaxScrollOffset() {
    Node* c = Content();
    if (!c) return {};
    Rect view = GetNode().ScreenRect();
    Rect r = c->ScreenRect();
    // Content 900 high in a view 600 high can scroll by 300; content that fits gives 0 and stays
    // pinned.
    return {std::max(0.f, r.w - view.w), std::max(0.f, r.h - view.h)};
}

void ScrollView::SetScrollOffset(Vec2 offset) {
    Node* c = Content();
    if (!c) return;
    Vec2 max = MaxScrollOffset();
    auto clampAxis = [](float v, float hi) { return std::isfinite(v) ? std::clamp(v, 0.f, hi) : 0.f; };
    Vec2 target{clampAxis(offset.x, max.x), clampAxis(offset.y, max.y)};
    Vec2 now = ScrollOffset();
    Vec2 s = ParentScale(*c);
    UIRect& rect = c->Rect();
    // Content moving left / up on screen scrolls further: x falls, y (upwards) rises.
    rect.anchoredPosition.x -= SafeDiv(target.x - now.x, s.x);
    // Moves by the difference from the present offset, so anchors and pivot need not be known.
    // Going from 100 to 150 under a parent scale of 2 raises y by 25.
    rect.anchoredPosition.y += SafeDiv(target.y - now.y, s.y);
    // Both values are compared after clamping, so pushing against an edge emits nothing.
    if (std::fabs(target.x - now.x) > 1e-4f || std::fabs(target.y - now.y) > 1e-4f)
        onValueChanged.Emit(NormalizedPosition());
}

Vec2 ScrollView::NormalizedPosition() {
    Vec2 off = ScrollOffset();
    Vec2 max = MaxScrollOffset();
    float x = max.x > 0 ? off.x / max.x : 0.f;
    // Vertical position runs from 1 at the top to 0 at the bottom: offset 75 of 300 gives 0.75.
    // Content that fits counts as being at the top.
    float y = max.y > 0 ? 1.f - off.y / max.y : 1.f;
    return Clamp01({x, y});
}

void ScrollView::SetNormalizedPosition(Vec2 normalized) {
    Vec2 n = Clamp01(normalized);
    Vec2 max = MaxScrollOffset();
    // The inverse of NormalizedPosition: y 0.75 with a maximum of 300 gives offset 75.
    SetScrollOffset({n.x * max.x, (1.f - n.y) * max.y});
}

Vec2 ScrollView::ContentSize() {
    Node* c = Content();
    if (!c) return {};
    Rect r = c->ScreenRect();
    Vec3 s = c->WorldScale();
    return {SafeDiv(r.w, s.x), SafeDiv(r.h, s.y)};
}

void ScrollView::SetContentSize(Vec2 size) {
    Node* c = Content();
    if (!c) return;
    // Read before the resize, which changes the scroll range, and restored at the end so the view
    // keeps its relative place.
    Vec2 keep = NormalizedPosition();
    float pw = 0, ph = 0;
    if (Node* p = c->Parent(); p && p->IsUI()) {
        Rect pr = p->ScreenRect();
        Vec3 ps = p->WorldScale();
        pw = SafeDiv(pr.w, ps.x);
        ph = SafeDiv(pr.h, ps.y);
    }
    UIRect& r = c->Rect();
    // Anchors already stretch the content by their share of the parent, so only the remainder is
    // stored: width 1000 in a parent 400 wide with anchors 0 and 1 gives 600. Without a UI parent
    // the share is 0.
    r.sizeDelta = {std::max(0.f, size.x) - pw * (r.anchorMax.x - r.anchorMin.x),
                   std::max(0.f, size.y) - ph * (r.anchorMax.y - r.anchorMin.y)};
    SetNormalizedPosition(keep);
}

void ScrollView::StopMovement() {
    velocity_ = {};
    // A running ScrollTo would otherwise keep writing positions against the drag or the caller.
    scrollTween_.Kill(false);
}

bool ScrollView::WantsDrag() const { return scrollingEnabled && IsShown(); }

void ScrollView::BeginDrag(const PointerEvent& e) {
    if (!scrollingEnabled || !IsShown() || !Content()) return;
    StopMovement();
    dragging_ = true;
    // Recorded after movement has stopped; Drag measures from this fixed start.
    dragStartOffset_ = ScrollOffset();
    lastDragOffset_ = dragStartOffset_;
    dragBegan.Emit();
    // Applies at once whatever distance the pointer has covered since the press.
    Drag(e);
}

void ScrollView::Drag(const PointerEvent& e) {
    if (!dragging_ || !IsShown()) return;
    Vec2 moved = e.position - e.pressPosition;
    // Starting from the current offset leaves an axis that may not scroll unchanged.
    Vec2 target = ScrollOffset();
    // Moving the pointer 30 to the left adds 30 to the offset. As the distance is counted from the
    // press, a pull past an edge must be retraced before the content moves back.
    if (horizontal) target.x = dragStartOffset_.x - moved.x;
    if (vertical) target.y = dragStartOffset_.y - moved.y;
    SetScrollOffset(target);
}

void ScrollView::EndDrag(const PointerEvent& e) {
    if (!dragging_) return;
    Drag(e);
    float dt = GetRuntime().GetClock().DeltaTime();
    // lastDragOffset_ dates from the last Update or the start of the drag, so the difference is
    // this frame's movement: 8 px in 0.016 s gives 500 px per second.
    if (!inertia) {
        velocity_ = {};
    } else if (Vec2 moved = ScrollOffset() - lastDragOffset_; dt > 0 && (moved.x != 0 || moved.y != 0)) {
        // Moved in the release frame: that frame's speed; otherwise the last frame's stands.
        velocity_ = moved * (1.f / dt);
    }
    dragging_ = false;
    dragEnded.Emit();
}

void ScrollView::Update() {
    float dt = GetRuntime().GetClock().DeltaTime();
    // Written as a negation so that NaN also returns; the drag speed below divides by dt.
    if (!(dt > 0)) return;
    if (dragging_) {
        // The finger's speed over the last frame, for the glide after release.
        Vec2 now = ScrollOffset();
        velocity_ = (now - lastDragOffset_) * (1.f / dt);
        lastDragOffset_ = now;
        return;
    }
    if (!inertia || (velocity_.x == 0 && velocity_.y == 0)) return;
    if (!horizontal) velocity_.x = 0;
    if (!vertical) velocity_.y = 0;
    Vec2 target = ScrollOffset() + velocity_ * dt;
    SetScrollOffset(target);
    Vec2 now = ScrollOffset();
    Vec2 max = MaxScrollOffset();
    // decelerationRate is the share of speed left after one second. At 0.25, a step of 0.5 s keeps
    // half, and two such steps keep a quarter, so the glide fades alike at different frame rates.
    float keep = std::pow(std::clamp(decelerationRate, 0.f, 1.f), dt);
    velocity_ = velocity_ * keep;
    // An edge or a crawl ends the glide on that axis.
    if (now.x <= 0 || now.x >= max.x || std::fabs(velocity_.x) < kStopSpeed) velocity_.x = 0;
    // An axis without scroll range sits on both edges at once, so its speed is cleared after one
    // step.
    if (now.y <= 0 || now.y >= max.y || std::fabs(velocity_.y) < kStopSpeed) velocity_.y = 0;
}

void ScrollView::Hidden() {
    StopMovement();
    if (dragging_) {
        // Cleared before the signal, so a listener that ends the drag again finds nothing to end.
        // The signal still goes out to match dragBegan.
        dragging_ = false;
        dragEnded.Emit();
    }
}

TweenHandle ScrollTo(ScrollView* scroll, Vec2 normalized, float duration, Ease ease) {
    if (!scroll) return {};
    scroll->StopMovement();
    Node* node = &scroll->GetNode();
    // The tween is tied to the node, not to this component, so the callbacks check the token
    // before touching the scroll view.
    LifetimeToken alive = scroll->Token();
    Vec2 target = Clamp01(normalized);
    // Shared by both callbacks: the first stores the starting position in it and the second reads
    // it on each step.
    auto from = std::make_shared<Vec2>();
    scroll->scrollTween_ = node->GetRuntime().GetTweens().Start(
        node, duration,
        [scroll, alive, from] {
            if (!alive.expired()) *from = scroll->NormalizedPosition();
        },
        [scroll, alive, from, target](float t) {
            if (alive.expired()) return;
            // Going from y 1 to y 0, t 0.25 gives 0.75. The range is measured again on each step,
            // so content resized during the tween still ends at the requested relative position.
            scroll->SetNormalizedPosition({from->x + (target.x - from->x) * t, from->y + (target.y - from->y) * t});
        },
        ease);
    return scroll->scrollTween_;
}

}  // namespace vestara

// A scrolling viewport: the node carrying this component is the viewport (its own rectangle) and
// `content` is a child UI node moved inside it. Position is normalized per axis as in common UI
// toolkits: x 0 = left edge shown, 1 = right edge; y 1 = top edge shown, 0 = bottom edge. Content
// smaller than the viewport on an axis stays pinned to the top-left (x 0, y 1). Dragging scrolls
// the enabled axes, the content following the finger from the press point; with inertia it keeps
// gliding after release and slows down, all on game time. The viewport needs a graphic (a clear
// UIImage) to take drags where no content graphic is.
#pragma once

#include "engine/Component.h"
#include "engine/NodeRef.h"
#include "engine/PointerHandler.h"
#include "engine/Tweens.h"
#include "engine/core/Math.h"
#include "engine/core/Signal.h"

namespace vestara {

class ScrollView : public Component, public PointerHandler {
public:
    bool horizontal = false;
    bool vertical = true;
    bool scrollingEnabled = true;
    bool inertia = false;
    float decelerationRate = 0.135f;  // velocity kept after one second of gliding

    Signal<Vec2> onValueChanged;  // normalized position, whenever it changes
    Signal<> dragBegan;
    Signal<> dragEnded;

    // The content node; when none was set, a child named "content" is used.
    Node* Content();
    void SetContent(Node* content);

    Vec2 NormalizedPosition();
    void SetNormalizedPosition(Vec2 normalized);  // clamped to 0..1; both axes, flags aside
    // Content size in its own units; the position is kept (normalized) and re-clamped.
    Vec2 ContentSize();
    void SetContentSize(Vec2 size);
    // Scrolled distance in design px from the top-left position, and its limits.
    Vec2 ScrollOffset();
    Vec2 MaxScrollOffset();
    void SetScrollOffset(Vec2 offset);
    bool Dragging() const { return dragging_; }
    Vec2 Velocity() const { return velocity_; }
    // Stops gliding and any running ScrollTo.
    void StopMovement();

    bool WantsDrag() const override;
    void BeginDrag(const PointerEvent& e) override;
    void Drag(const PointerEvent& e) override;
    void EndDrag(const PointerEvent& e) override;

    void Update() override;
    void Hidden() override;

private:
    friend TweenHandle ScrollTo(ScrollView*, Vec2, float, Ease);

    NodeRef content_;
    bool dragging_ = false;
    Vec2 dragStartOffset_;
    Vec2 velocity_;
    Vec2 lastDragOffset_;
    TweenHandle scrollTween_;
};

}  // namespace vestara

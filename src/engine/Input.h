// Touch input and the back key. The front end, the driver and tests queue raw events; at the
// frame's input step they become this frame's pointer state, taps and drags routed to the topmost
// shown node that takes them, and the back key offered to back handlers from the top down.
// Multi-touch is off: only the first pointer counts.
#pragma once

#include <functional>
#include <vector>

#include "engine/PointerHandler.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Math.h"
#include "engine/core/Signal.h"

namespace vestara {

class Component;
class Node;
class Runtime;

class Input {
public:
    static constexpr float kDragThreshold = 10.f;  // design px before a press becomes a drag

    explicit Input(Runtime& runtime) : runtime_(runtime) {}

    // Raw events, positions in design-canvas pixels (top-left origin).
    void QueuePointerDown(Vec2 p);
    void QueuePointerMove(Vec2 p);
    void QueuePointerUp(Vec2 p);
    void QueueBack();
    void QueueFocus(bool focused);

    // The frame's input step.
    void Process();

    // This frame's state.
    bool PointerPressedThisFrame() const { return pressedThisFrame_; }
    bool PointerReleasedThisFrame() const { return releasedThisFrame_; }
    bool PointerHeld() const { return held_; }
    Vec2 PointerPosition() const { return position_; }
    // The back key went down this frame and no back handler took it.
    bool BackPressed() const { return backPressed_; }
    bool Focused() const { return focused_; }

    // Fired at the first touch of each press anywhere.
    Signal<Vec2> anyTouch;
    Signal<bool> focusChanged;

    // The topmost shown node whose graphic takes a touch at p (null if none).
    Node* HitTest(Vec2 p) const;
    // The node whose handler a tap at p would reach (null if none).
    Node* TapTarget(Vec2 p) const;

    // Offered the back key from the topmost owner down; return true to take it.
    [[nodiscard]] ScopedConnection AddBackHandler(Component* owner, std::function<bool()> handler);

    // When false, touches are ignored (a full-screen blocker in code).
    bool enabled = true;

private:
    struct Raw {
        enum Kind { Down, Move, Up, Back, Focus } kind;
        Vec2 p;
        bool focus;
    };
    struct BackHandler {
        uint64_t id;
        Component* owner;
        std::function<bool()> fn;
    };
    void Down(Vec2 p);
    void Move(Vec2 p);
    void Up(Vec2 p);
    void Back();
    template <class Pred>
    std::pair<Node*, PointerHandler*> HandlerAbove(Node* hit, Pred pred) const;

    Runtime& runtime_;
    std::vector<Raw> queue_;
    bool pressedThisFrame_ = false, releasedThisFrame_ = false, held_ = false, backPressed_ = false;
    bool focused_ = true;
    Vec2 position_, pressPosition_, lastPosition_;
    Node* pressNode_ = nullptr;
    LifetimeToken pressToken_;
    PointerHandler* pressHandler_ = nullptr;
    Node* dragNode_ = nullptr;
    LifetimeToken dragToken_;
    PointerHandler* dragHandler_ = nullptr;
    bool dragging_ = false;
    std::shared_ptr<std::vector<BackHandler>> backHandlers_ = std::make_shared<std::vector<BackHandler>>();
    uint64_t nextBackId_ = 0;
};

}  // namespace vestara

// Tweens: a value driven from its start to a target over a duration with an ease, after an
// optional delay. Start values are captured when the tween begins. A tween belongs to a target
// node: it dies with it and can be killed per target, with or without completing.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/Ease.h"
#include "engine/Routine.h"
#include "engine/core/Lifetime.h"

namespace vestara {

class Node;

struct TweenState {
    Node* target = nullptr;
    LifetimeToken targetToken;
    float duration = 0;
    float delay = 0;
    float elapsed = 0;
    Ease ease = Ease::OutQuad;
    bool begun = false;
    bool finished = false;  // completed or killed
    std::function<void()> begin;         // captures start values
    std::function<void(float)> apply;    // eased progress 0..1
    std::vector<std::function<void()>> onComplete;
};

class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::shared_ptr<TweenState> s) : state_(std::move(s)) {}

    TweenHandle& OnComplete(std::function<void()> fn);
    TweenHandle& SetEase(Ease ease);
    TweenHandle& SetDelay(float seconds);
    // Stops the tween; with complete, it jumps to its end and runs its completion callbacks.
    void Kill(bool complete = false);
    bool Active() const;

    struct Awaiter {
        std::shared_ptr<TweenState> state;
        bool await_ready() const noexcept { return !state || state->finished; }
        void await_suspend(Routine::Handle h);
        void await_resume() const noexcept {}
    };
    // A routine may wait for the tween's end (completion or kill).
    Awaiter operator co_await() const { return Awaiter{state_.lock()}; }

private:
    std::weak_ptr<TweenState> state_;
};

class Tweens {
public:
    TweenHandle Start(Node* target, float duration, std::function<void()> begin, std::function<void(float)> apply,
                      Ease ease = Ease::OutQuad);
    void Advance(float dt);
    // Kills every tween of the target; returns how many.
    int Kill(const Node* target, bool complete = false);
    size_t Count() const { return tweens_.size(); }
    size_t CountFor(const Node* target) const;
    void Clear() { tweens_.clear(); }

private:
    static void Finish(TweenState& s, bool complete);
    friend class TweenHandle;
    std::vector<std::shared_ptr<TweenState>> tweens_;
};

}  // namespace vestara

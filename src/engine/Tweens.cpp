/*
 * Runs tweens over time. Start queues a shared state and returns a handle that refers to it
 * weakly, so calls on a handle whose tween is gone do nothing. Advance, called with the frame's
 * time step, uses up the delay, calls begin once, applies eased progress and finishes the tween at
 * its end. Finish is the common end for natural completion and for kills, and the finished flag it
 * sets is what awaiting routines wait for.
 */
#include "engine/Tweens.h"

#include <algorithm>

#include "engine/Node.h"

namespace vestara {

TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
    if (auto s = state_.lock()) s->onComplete.push_back(std::move(fn));
    return *this;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (auto s = state_.lock()) s->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (auto s = state_.lock()) s->delay = seconds > 0 ? seconds : 0;
    return *this;
}

void TweenHandle::Kill(bool complete) {
    if (auto s = state_.lock()) Tweens::Finish(*s, complete);
}

bool TweenHandle::Active() const {
    auto s = state_.lock();
    return s && !s->finished;
}

void TweenHandle::Awaiter::await_suspend(Routine::Handle h) {
    // A kill without completion also sets finished, so it releases the waiting routine too.
    WaitAwaiter{RoutineWait{WaitKind::Until, 0, 0, false, 0, [s = state] { return s->finished; }}}.await_suspend(h);
}

TweenHandle Tweens::Start(Node* target, float duration, std::function<void()> begin, std::function<void(float)> apply,
                          Ease ease) {
    auto s = std::make_shared<TweenState>();
    s->target = target;
    // The token expires with the node, which shows that the stored pointer may no longer be used.
    if (target) s->targetToken = target->Token();
    s->duration = duration > 0 ? duration : 0;
    s->ease = ease;
    s->begin = std::move(begin);
    s->apply = std::move(apply);
    tweens_.push_back(s);
    return TweenHandle(s);
}

void Tweens::Finish(TweenState& s, bool complete) {
    if (s.finished) return;
    if (complete && !(s.target && s.targetToken.expired())) {
        // A tween completed before it began still needs its start values captured before the end
        // is applied.
        if (!s.begun && s.begin) s.begin();
        s.begun = true;
        // Applies a plain 1, whatever value the ease gives at its end.
        if (s.apply) s.apply(1.f);
    }
    // Set before the callbacks run, so one that kills this same tween returns at the check above.
    s.finished = true;
    if (complete) {
        auto callbacks = std::move(s.onComplete);
        for (auto& cb : callbacks) cb();
    }
}

void Tweens::Advance(float dt) {
    // Tweens started by completion callbacks begin on the next frame.
    size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        // Indexing and a copied pointer stay valid when a callback starts a tween and the list
        // grows.
        auto s = tweens_[i];
        if (s->finished) continue;
        if (s->target && s->targetToken.expired()) {
            s->finished = true;
            continue;
        }
        float remaining = dt;
        if (s->delay > 0) {
            // Time left over from the delay goes into the tween. With a delay of 0.05 and steps of
            // 0.02, the third step uses 0.01 for the delay and 0.01 for progress.
            float used = std::min(s->delay, remaining);
            s->delay -= used;
            remaining -= used;
            if (s->delay > 0) continue;
        }
        if (!s->begun) {
            s->begun = true;
            if (s->begin) s->begin();
        }
        s->elapsed += remaining;
        // A zero duration gives 1 at once, so the tween ends in the step in which it begins.
        float t = s->duration > 0 ? std::min(1.f, s->elapsed / s->duration) : 1.f;
        if (s->apply) s->apply(Evaluate(s->ease, t));
        if (t >= 1.f) Finish(*s, true);
    }
    // Removed after the loop to keep the indices steady; tweens killed between frames go here too.
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](auto& s) { return s->finished; }), tweens_.end());
}

int Tweens::Kill(const Node* target, bool complete) {
    int n = 0;
    // Copy: completion callbacks may start or kill tweens.
    auto snapshot = tweens_;
    for (auto& s : snapshot) {
        if (s->target == target && !s->finished) {
            Finish(*s, complete);
            ++n;
        }
    }
    return n;
}

size_t Tweens::CountFor(const Node* target) const {
    size_t n = 0;
    for (auto& s : tweens_)
        if (s->target == target && !s->finished) ++n;
    return n;
}

}  // namespace vestara

/*
 * Turns the suspensions of a coroutine into wait records kept on its promise. The helper functions
 * only fill a record; awaiting it moves it to the promise and stamps it with the current frame.
 * Awaiting another routine starts that one on the same scheduler and leaves the parent waiting on
 * a completion flag.
 */
#include "engine/Routine.h"

#include "engine/Runtime.h"
#include "engine/core/Log.h"

namespace vestara {

void Routine::promise_type::unhandled_exception() {
    // A failing sequence ends; the game goes on.
    try {
        // Rethrowing recovers the exception's type so its message can be logged; both handlers
        // swallow it.
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error("routine", "a sequence stopped on an error: ", e.what());
    } catch (...) {
        Log::Error("routine", "a sequence stopped on an unknown error");
    }
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    p.wait = std::move(wait);
    if (p.runtime) {
        const Clock& clock = p.runtime->GetClock();
        p.wait.fromFrame = clock.FrameCount();
        // resumeAt is a duration until this point and a game time after it: Wait(2) awaited at
        // time 10 resumes at 12.
        if (p.wait.kind == WaitKind::Seconds) p.wait.resumeAt += clock.GameTime();
    }
}

WaitAwaiter Wait(float seconds) {
    RoutineWait w;
    w.kind = WaitKind::Seconds;
    // Negative and NaN delays become 0.
    w.resumeAt = seconds > 0 ? seconds : 0;
    return {std::move(w)};
}

WaitAwaiter NextFrame() {
    RoutineWait w;
    w.kind = WaitKind::NextFrame;
    return {std::move(w)};
}

WaitAwaiter FixedSteps(int steps) {
    RoutineWait w;
    w.kind = WaitKind::FixedSteps;
    w.fixedSteps = steps > 0 ? steps : 1;
    return {std::move(w)};
}

WaitAwaiter Until(std::function<bool()> predicate) {
    RoutineWait w;
    w.kind = WaitKind::Until;
    w.predicate = std::move(predicate);
    return {std::move(w)};
}

WaitAwaiter EndOfFrame() {
    RoutineWait w;
    w.kind = WaitKind::EndOfFrame;
    return {std::move(w)};
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
    auto& pp = parent.promise();
    // Returning false lets the parent carry on without suspending.
    if (!pp.runtime || !child.Valid()) return false;
    auto& scheduler = pp.runtime->Routines();
    // The child runs now, beside the parent and owned by the same owner.
    const void* owner = nullptr;
    LifetimeToken token;
    // A parent with no entry leaves the child with a null owner and an empty token.
    for (auto& e : scheduler.entries_) {
        if (e.handle == parent) {
            owner = e.owner;
            token = e.token;
            break;
        }
    }
    auto done = childDone;
    scheduler.Start(std::move(child), owner, token);
    if (*done) return false;  // finished at once: continue without suspending
    // Cleared first so nothing of the parent's previous wait remains.
    pp.wait = RoutineWait{};
    pp.wait.kind = WaitKind::Until;
    pp.wait.predicate = [done] { return *done; };
    pp.wait.fromFrame = pp.runtime->GetClock().FrameCount();
    pp.wait.sameFrame = true;
    return true;
}

}  // namespace vestara

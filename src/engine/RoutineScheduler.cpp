/*
 * Keeps every started routine in a flat list, runs it to its first wait, and resumes it from the
 * frame's passes once that wait is met. Stopping only flags entries; Collect then takes flagged,
 * finished and expired ones off the list and destroys their frames. The depth counter is raised
 * around each resume and destruction, which holds Collect back so no frame is freed and no index
 * shifts while routine code runs.
 */
#include "engine/RoutineScheduler.h"

#include <algorithm>

#include "engine/Runtime.h"

namespace vestara {

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_)
        if (e.handle) e.handle.destroy();
}

bool RoutineScheduler::Start(Routine routine, const void* owner, LifetimeToken token) {
    // Release empties the Routine object, so from here on the list entry is what must destroy the
    // frame.
    Routine::Handle h = routine.Release();
    if (!h) return false;
    h.promise().runtime = &runtime_;
    entries_.push_back({h, owner, std::move(token)});
    // Entries may move while it runs (children start), so resume through a copy of the handle.
    ++depth_;
    h.resume();
    --depth_;
    // Read before Collect, which destroys a finished frame and would leave h dangling.
    bool alive = !h.done();
    if (!alive) needsCollect_ = true;
    if (depth_ == 0) Collect();
    return alive;
}

void RoutineScheduler::StopOwner(const void* owner) {
    for (auto& e : entries_)
        if (e.owner == owner) e.cancelled = true;
    needsCollect_ = true;
    if (depth_ == 0) Collect();
}

void RoutineScheduler::StopAll() {
    for (auto& e : entries_) e.cancelled = true;
    needsCollect_ = true;
    if (depth_ == 0) Collect();
}

size_t RoutineScheduler::Count(const void* owner) const {
    size_t n = 0;
    for (auto& e : entries_)
        if (!e.cancelled && !e.handle.done() && (!owner || e.owner == owner)) ++n;
    return n;
}

void RoutineScheduler::OnFixedStep() {
    for (auto& e : entries_) {
        auto& w = e.handle.promise().wait;
        // A wait of 3 goes 2, 1, 0 over three fixed steps; Ready then lets it resume in the next
        // ResumeReady pass, not between steps.
        if (w.kind == WaitKind::FixedSteps && w.fixedSteps > 0) --w.fixedSteps;
    }
}

bool RoutineScheduler::Ready(const Entry& e, const Clock& clock) const {
    if (e.cancelled || e.handle.done()) return false;
    // A null owner skips the token test, so ownerless routines are not ended by an expired token.
    if (e.token.expired() && e.owner) return false;
    const RoutineWait& w = e.handle.promise().wait;
    // A wait begun in frame 10 is first eligible in frame 11, unless sameFrame is set.
    if (!w.sameFrame && clock.FrameCount() <= w.fromFrame) return false;
    switch (w.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame: return true;
        // The small margin absorbs rounding in summed frame times: at 0.4999999 a wait until 0.5
        // already counts as over.
        case WaitKind::Seconds: return clock.GameTime() + 1e-6 >= w.resumeAt;
        case WaitKind::FixedSteps: return w.fixedSteps <= 0;
        case WaitKind::Until: return !w.predicate || w.predicate();
        case WaitKind::EndOfFrame: return false;
    }
    return false;
}

void RoutineScheduler::Resume(Entry& e) {
    Routine::Handle h = e.handle;
    // Cleared before resuming because the routine stores its next wait while it runs; clearing
    // afterwards would erase that. The handle is copied first since a routine started meanwhile
    // can reallocate entries_ and invalidate e.
    h.promise().wait = RoutineWait{};
    ++depth_;
    h.resume();
    --depth_;
    if (h.done()) needsCollect_ = true;
}

void RoutineScheduler::ResumeReady(const Clock& clock) {
    // Only routines that were waiting when the step began are considered; new ones started
    // during it already ran to their first wait.
    size_t count = entries_.size();
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
        if (Ready(entries_[i], clock)) Resume(entries_[i]);
    }
    Collect();
}

void RoutineScheduler::ResumeEndOfFrame() {
    size_t count = entries_.size();
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.cancelled || e.handle.done()) continue;
        // The frame number is not tested here, so a wait begun earlier in this frame ends in this
        // pass.
        if (e.handle.promise().wait.kind == WaitKind::EndOfFrame) Resume(e);
    }
    Collect();
}

void RoutineScheduler::Collect() {
    if (depth_ > 0) return;
    // Expired owners count as stopped, so nothing resumes into freed memory.
    bool any = needsCollect_;
    for (auto& e : entries_)
        if (e.owner && e.token.expired()) e.cancelled = any = true;
    if (!any) return;
    needsCollect_ = false;
    // Frames are destroyed only after their entries are gone, because a local's destructor may
    // change entries_ in the middle of remove_if.
    std::vector<Routine::Handle> doomed;
    auto it = std::remove_if(entries_.begin(), entries_.end(), [&](Entry& e) {
        if (e.cancelled || e.handle.done()) {
            doomed.push_back(e.handle);
            return true;
        }
        return false;
    });
    entries_.erase(it, entries_.end());
    // Destroying a frame runs destructors of its locals, which may stop other routines.
    ++depth_;
    for (auto h : doomed) h.destroy();
    --depth_;
    // Stops made by those destructors were only flagged while depth_ was raised, so another round
    // picks them up.
    if (needsCollect_) Collect();
}

}  // namespace vestara

// Runs the routines of every owner: starts them, resumes them when their wait is over, and
// destroys them with their owner. Destruction requested while a routine runs is deferred until
// no routine is running, so a routine may safely end its own owner.
#pragma once

#include <vector>

#include "engine/Routine.h"
#include "engine/core/Lifetime.h"

namespace vestara {

class Clock;

class RoutineScheduler {
public:
    explicit RoutineScheduler(Runtime& runtime) : runtime_(runtime) {}
    ~RoutineScheduler();

    // Starts the routine at once (it runs to its first wait) and keeps it until it ends or its
    // owner stops it. Returns false when the routine ended during the first run.
    bool Start(Routine routine, const void* owner, LifetimeToken token);
    void StopOwner(const void* owner);
    void StopAll();
    size_t Count(const void* owner = nullptr) const;

    void OnFixedStep();
    void ResumeReady(const Clock& clock);
    void ResumeEndOfFrame();

private:
    struct Entry {
        Routine::Handle handle;
        const void* owner;
        LifetimeToken token;
        bool cancelled = false;
    };
    void Resume(Entry& e);
    void Collect();
    bool Ready(const Entry& e, const Clock& clock) const;

    Runtime& runtime_;
    std::vector<Entry> entries_;
    int depth_ = 0;
    bool needsCollect_ = false;
    friend struct Routine::ChildAwaiter;
};

}  // namespace vestara

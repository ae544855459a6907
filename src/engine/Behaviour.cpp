/*
 * Ties timed routines to their owner: each is started with this behaviour as its key and its
 * lifetime token, and stopped by that key on hiding or destruction.
 */
#include "engine/Behaviour.h"

#include "engine/Runtime.h"

namespace vestara {

Behaviour::~Behaviour() {
    GetRuntime().Routines().StopOwner(this);
}

void Behaviour::StartRoutine(Routine routine) {
    if (!routine.Valid()) return;
    GetRuntime().Routines().Start(std::move(routine), this, Token());
}

void Behaviour::StopAllRoutines() { GetRuntime().Routines().StopOwner(this); }

size_t Behaviour::RoutineCount() const { return GetRuntime().Routines().Count(this); }

namespace {
// Parameters are taken by value so the coroutine keeps its own copy of fn across the wait.
Routine InvokeRoutine(float seconds, std::function<void()> fn) {
    co_await Wait(seconds);
    fn();
}

Routine RepeatRoutine(float firstDelay, float interval, std::function<void()> fn) {
    if (firstDelay > 0) co_await Wait(firstDelay);
    // Has no exit of its own; it repeats until the routine is stopped.
    for (;;) {
        fn();
        co_await Wait(interval);
    }
}
}  // namespace

void Behaviour::Invoke(float seconds, std::function<void()> fn) { StartRoutine(InvokeRoutine(seconds, std::move(fn))); }

void Behaviour::InvokeRepeating(float firstDelay, float interval, std::function<void()> fn) {
    StartRoutine(RepeatRoutine(firstDelay, interval, std::move(fn)));
}

void Behaviour::Hidden() {
    if (!keepRoutinesWhenHidden) StopAllRoutines();
}

}  // namespace vestara

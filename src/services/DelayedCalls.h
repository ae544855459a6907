// Calls to run later on the game thread, after some game time, for services that answer
// asynchronously (and for fakes told to be slow). Calls not yet run are dropped with this object.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace vestara {

class Runtime;

class DelayedCalls {
public:
    // runtime may be null: then After() runs the call at once (small tests without a runtime).
    explicit DelayedCalls(Runtime* runtime);
    ~DelayedCalls();
    DelayedCalls(const DelayedCalls&) = delete;
    DelayedCalls& operator=(const DelayedCalls&) = delete;

    // Runs fn at the completion step once seconds of game time have passed (0: the next one).
    void After(double seconds, std::function<void()> fn);
    size_t Pending() const;

private:
    struct State;
    Runtime* runtime_;
    std::shared_ptr<State> state_;
};

}  // namespace vestara

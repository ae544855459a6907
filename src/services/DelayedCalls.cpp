/*
 * Queues callbacks under an absolute due time on the game clock and runs them from a poller
 * registered with the runtime. The poller holds the shared State only weakly, so once the owner is
 * gone it finds nothing to lock and does nothing.
 */
#include "services/DelayedCalls.h"

#include <algorithm>

#include "engine/Runtime.h"

namespace vestara {

struct DelayedCalls::State {
    struct Call {
        double due;
        std::function<void()> fn;
    };
    Runtime* runtime = nullptr;
    std::vector<Call> calls;

    void Poll() {
        if (calls.empty()) return;
        double now = runtime->GetClock().GameTime();
        std::vector<Call> due;
        for (auto it = calls.begin(); it != calls.end();) {
            if (it->due <= now) {
                due.push_back(std::move(*it));
                it = calls.erase(it);
            } else {
                ++it;
            }
        }
        // Runs after the loop because a callback may call After() again, and its push_back into
        // calls would invalidate the iterator.
        for (auto& call : due) call.fn();
    }
};

DelayedCalls::DelayedCalls(Runtime* runtime) : runtime_(runtime), state_(std::make_shared<State>()) {
    state_->runtime = runtime;
    if (runtime_) {
        std::weak_ptr<State> weak = state_;
        runtime_->AddPoller([weak] {
            if (auto state = weak.lock()) state->Poll();
        });
    }
}

DelayedCalls::~DelayedCalls() = default;

void DelayedCalls::After(double seconds, std::function<void()> fn) {
    if (!fn) return;
    if (!runtime_) {
        fn();
        return;
    }
    state_->calls.push_back({runtime_->GetClock().GameTime() + std::max(0.0, seconds), std::move(fn)});
}

size_t DelayedCalls::Pending() const { return state_->calls.size(); }

}  // namespace vestara

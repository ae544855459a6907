// Timed sequences as C++20 coroutines. A Routine is started by a Behaviour, owned by it and
// destroyed with it (or when it is hidden), so a sequence can never outlive its screen:
//
//   Routine Panel::Open() {
//       co_await Wait(0.5f);
//       co_await ScaleTo(content, 1, 0.4f, Ease::OutBack);
//       co_await Until([this] { return ready; });
//   }
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace vestara {

class Runtime;

enum class WaitKind { None, Seconds, NextFrame, FixedSteps, Until, EndOfFrame };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double resumeAt = 0;     // game time, for Seconds
    uint64_t fromFrame = 0;  // never resume in the frame the wait began...
    bool sameFrame = false;  // ...unless this is set (waiting on a child that may end this frame)
    int fixedSteps = 0;
    std::function<bool()> predicate;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Runtime* runtime = nullptr;
        std::shared_ptr<bool> done = std::make_shared<bool>(false);
        std::coroutine_handle<> continuation;  // unused: children run beside their parent

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            *done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return bool(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it beside the awaiting one (same owner) and resumes when it ends.
    struct ChildAwaiter;
    ChildAwaiter operator co_await() &&;

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct Routine::ChildAwaiter {
    Routine child;
    std::shared_ptr<bool> childDone;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
};

inline Routine::ChildAwaiter Routine::operator co_await() && {
    auto done = handle_ ? handle_.promise().done : std::make_shared<bool>(true);
    return ChildAwaiter{std::move(*this), done};
}

// Awaitables. Each suspends the routine until the runtime resumes it during the frame's
// sequence step (end-of-frame waits resume after drawing).
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

WaitAwaiter Wait(float seconds);             // game time; never resumes in the same frame
WaitAwaiter NextFrame();
WaitAwaiter FixedSteps(int steps);           // counted fixed steps of 0.02 s
WaitAwaiter Until(std::function<bool()> predicate);  // checked once per frame
WaitAwaiter EndOfFrame();

// A value that arrives later (an HTTP answer, a popup's choice, an ad's outcome).
template <class T>
class Async {
    struct State;  // declared before the awaiter names it

public:
    Async() : state_(std::make_shared<State>()) {}
    void Set(T value) const {
        if (!state_->value) state_->value = std::move(value);
    }
    bool Ready() const { return state_->value.has_value(); }
    const T& Value() const { return *state_->value; }
    std::function<void(T)> Setter() const {
        return [s = state_](T v) {
            if (!s->value) s->value = std::move(v);
        };
    }

    struct Awaiter {
        std::shared_ptr<typename Async::State> state;
        bool await_ready() const noexcept { return state->value.has_value(); }
        void await_suspend(Routine::Handle h) {
            WaitAwaiter{RoutineWait{WaitKind::Until, 0, 0, false, 0, [s = state] { return s->value.has_value(); }}}
                .await_suspend(h);
        }
        T await_resume() const { return *state->value; }
    };
    Awaiter operator co_await() const { return Awaiter{state_}; }

private:
    struct State {
        std::optional<T> value;
    };
    std::shared_ptr<State> state_;
};

}  // namespace vestara

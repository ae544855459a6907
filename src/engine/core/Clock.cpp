#include "engine/core/Clock.h"

#include <chrono>
#include <cmath>

namespace vestara {

namespace {
// At most this much fixed-step backlog is kept, so a long stall does not replay seconds of steps.
constexpr double kMaxBacklog = 0.1;
}

Clock::Clock(double deviceUtcSeconds, int32_t utcOffsetSeconds)
    : deviceUtcBase_(deviceUtcSeconds), utcOffset_(utcOffsetSeconds) {}

Clock Clock::FromSystem() {
    using namespace std::chrono;
    double now = duration<double>(system_clock::now().time_since_epoch()).count();
    return Clock(now, SystemUtcOffset(static_cast<int64_t>(now)));
}

void Clock::Advance(double dt) {
    if (dt < 0) dt = 0;
    ++frame_;
    steady_ += dt;
    delta_ = paused_ ? 0.0f : static_cast<float>(dt);
    if (!paused_) {
        gameTime_ += dt;
        accumulator_ += dt;
        if (accumulator_ > kMaxBacklog + kFixedDelta) accumulator_ = kMaxBacklog + kFixedDelta;
    }
}

bool Clock::TakeFixedStep() {
    // A small tolerance keeps exact multiples (three frames of 1/150 s = one step) from being lost
    // to rounding.
    if (accumulator_ + 1e-9 < kFixedDelta) return false;
    accumulator_ -= kFixedDelta;
    fixedTime_ += kFixedDelta;
    return true;
}

int64_t Clock::DeviceUtcUnix() const { return static_cast<int64_t>(std::floor(DeviceUtcSeconds())); }

CivilTime Clock::DeviceLocal() const { return CivilFromUnix(DeviceUtcUnix() + utcOffset_); }

int64_t Clock::LocalReadAsUtc() const { return DeviceUtcUnix() + utcOffset_; }

}  // namespace vestara

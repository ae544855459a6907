// Every clock the game reads: game time (pausable), fixed-step time, the steady clock since launch,
// and the device's UTC and local wall clocks. Nothing else in the game reads the system clock.
// Headless runs advance it by exact amounts; the front end advances it by measured frame time.
#pragma once

#include <cstdint>

#include "engine/core/Time.h"

namespace vestara {

class Clock {
public:
    static constexpr float kFixedDelta = 0.02f;

    // deviceUtcSeconds: the device's UTC clock at launch; utcOffset: local minus UTC in seconds.
    Clock(double deviceUtcSeconds, int32_t utcOffsetSeconds);
    // Reads the real system clock and time zone once, for the windowed game.
    static Clock FromSystem();

    // Advances every clock by one frame of dt seconds. Game time stands still while paused.
    void Advance(double dt);

    // Game time.
    double GameTime() const { return gameTime_; }
    float DeltaTime() const { return delta_; }
    bool Paused() const { return paused_; }
    void SetPaused(bool paused) { paused_ = paused; }
    uint64_t FrameCount() const { return frame_; }

    // Fixed steps: the runtime drains the accumulator in 0.02 s steps.
    double FixedTime() const { return fixedTime_; }
    bool TakeFixedStep();
    void DropFixedBacklog() { accumulator_ = 0; }

    // Steady seconds since launch; unaffected by pauses and device-clock changes.
    double SteadySeconds() const { return steady_; }

    // Device wall clock (a player may change it at any time).
    double DeviceUtcSeconds() const { return deviceUtcBase_ + steady_; }
    int64_t DeviceUtcUnix() const;
    int32_t UtcOffsetSeconds() const { return utcOffset_; }
    CivilTime DeviceLocal() const;
    // The local wall clock read as if it were UTC (local civil time -> Unix seconds).
    int64_t LocalReadAsUtc() const;

    void SetDeviceUtc(double unixSeconds) { deviceUtcBase_ = unixSeconds - steady_; }
    void SetUtcOffset(int32_t seconds) { utcOffset_ = seconds; }

private:
    double gameTime_ = 0;
    float delta_ = 0;
    bool paused_ = false;
    uint64_t frame_ = 0;
    double fixedTime_ = 0;
    double accumulator_ = 0;
    double steady_ = 0;
    double deviceUtcBase_ = 0;
    int32_t utcOffset_ = 0;
};

}  // namespace vestara

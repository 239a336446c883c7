// Monotonic time and pauses for the bridges, the simulated kit and the monitoring loop.
#pragma once

#include <chrono>
#include <memory>

namespace vyri2c {

using Nanos = std::chrono::nanoseconds;

// The real clock sleeps; a virtual clock jumps, so that tests run hours in milliseconds.
class Clock {
public:
    virtual ~Clock() = default;
    // Time since the clock started; never goes back.
    virtual Nanos now() const = 0;
    // Lets time pass up to t; returns at once when t has passed.
    virtual void sleep_until(Nanos t) = 0;
    void sleep_for(Nanos d) { sleep_until(now() + d); }
};

class RealClock final : public Clock {
public:
    Nanos now() const override;
    void sleep_until(Nanos t) override;

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Moves only when slept on or advanced.
class VirtualClock final : public Clock {
public:
    Nanos now() const override { return now_; }
    void sleep_until(Nanos t) override;
    // AssertionError for a negative step.
    void advance(Nanos d);

private:
    Nanos now_{0};
};

// One real clock for the whole program, for those not given another.
std::shared_ptr<Clock> real_clock();

}  // namespace vyri2c

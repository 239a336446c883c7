// Where the simulated kit takes its time from: the wall clock, or a virtual clock that tests move.
#pragma once

#include <chrono>

namespace vyrsim {

using Nanos = std::chrono::nanoseconds;

// Host time: the time of the serial line and of the host's read time-outs.
class Clock {
public:
    virtual ~Clock() = default;
    // Time since the clock started; never goes back.
    virtual Nanos now() const = 0;
    // Lets host time pass up to t: a real clock sleeps, a virtual clock jumps there.
    virtual void sleep_until(Nanos t) = 0;
};

class RealClock final : public Clock {
public:
    Nanos now() const override;
    void sleep_until(Nanos t) override;

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Moves only when told to, so that tests run months of model time in milliseconds.
class VirtualClock final : public Clock {
public:
    Nanos now() const override { return now_; }
    void sleep_until(Nanos t) override;
    void advance(Nanos d);

private:
    Nanos now_{0};
};

}  // namespace vyrsim

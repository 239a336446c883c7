/*
 * Provides real time, counted from a start point on the steady clock, and virtual time, where
 * sleeping returns at once by moving the clock forward.
 */
#include "vyrsim/clock.hpp"

#include <thread>

#include "vyri2c/core/errors.hpp"

namespace vyrsim {

Nanos RealClock::now() const {
    return std::chrono::duration_cast<Nanos>(std::chrono::steady_clock::now() - start_);
}

void RealClock::sleep_until(Nanos t) { std::this_thread::sleep_until(start_ + t); }

void VirtualClock::sleep_until(Nanos t) {
    if (t > now_) now_ = t;
}

void VirtualClock::advance(Nanos d) {
    vyri2c::require(d.count() >= 0, "a clock cannot go back");
    now_ += d;
}

}  // namespace vyrsim

/*
 * Real time counts from start_ on the steady clock, which changes of the wall clock do not move;
 * virtual time moves only through sleep_until and advance.
 */
#include "vyri2c/core/clock.hpp"

#include <thread>

#include "vyri2c/core/errors.hpp"

namespace vyri2c {

Nanos RealClock::now() const {
    return std::chrono::duration_cast<Nanos>(std::chrono::steady_clock::now() - start_);
}

void RealClock::sleep_until(Nanos t) { std::this_thread::sleep_until(start_ + t); }

// A time already passed leaves now_ unchanged, so virtual time never runs backwards.
void VirtualClock::sleep_until(Nanos t) {
    if (t > now_) now_ = t;
}

void VirtualClock::advance(Nanos d) {
    require(d.count() >= 0, "a clock cannot go back");
    now_ += d;
}

std::shared_ptr<Clock> real_clock() {
    static const auto clock = std::make_shared<RealClock>();
    return clock;
}

}  // namespace vyri2c

/*
 * Checks that the virtual clock moves only by the calls made on it, and that the real clock is
 * shared and sleeps long enough.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "vyri2c/core/clock.hpp"
#include "vyri2c/core/errors.hpp"

using namespace std::chrono_literals;
using vyri2c::Nanos;

TEST(VirtualClock, MovesOnlyForwardAndOnlyWhenToldTo) {
    vyri2c::VirtualClock clock;
    EXPECT_EQ(clock.now(), Nanos{0});
    clock.sleep_for(2s);
    EXPECT_EQ(clock.now(), 2s);
    clock.sleep_until(1s);  // already past: no step back
    EXPECT_EQ(clock.now(), 2s);
    clock.advance(10h);
    EXPECT_EQ(clock.now(), 10h + 2s);
    // A negative step is refused before it changes the time, as the next line confirms.
    EXPECT_THROW(clock.advance(-1ns), vyri2c::AssertionError);
    EXPECT_EQ(clock.now(), 10h + 2s);
}

TEST(RealClock, SleepsAtLeastTheTimeAsked) {
    const auto clock = vyri2c::real_clock();
    EXPECT_EQ(clock, vyri2c::real_clock()) << "one clock for the whole program";
    const Nanos before = clock->now();
    clock->sleep_for(5ms);
    // Only a lower bound is tested, since a sleep may overrun.
    EXPECT_GE(clock->now() - before, 5ms);
}

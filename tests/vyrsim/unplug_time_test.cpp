/*
 * Checks the conversion of an unplug time in seconds to clock nanoseconds, including times too
 * large to count.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <optional>

#include "vyrsim/unplug_time.hpp"

using namespace std::chrono_literals;

TEST(UnplugTime, ATimeBeyondTheClockIsNever) {
    struct Case {
        double seconds;
        std::optional<vyri2c::Nanos> at;
    };
    // The largest count is about 9.223e18 ns, so 9.2e9 s still fits and 9.3e9 s does not.
    const Case cases[] = {
        {0.0, 0ns},
        {0.3, 300ms},
        {9.2e9, vyri2c::Nanos(9'200'000'000'000'000'000)},
        {9.3e9, std::nullopt},  // past 2^63 ns
        {1e10, std::nullopt},
        {std::numeric_limits<double>::max(), std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(vyrsim::unplug_time(c.seconds), c.at) << c.seconds;
}

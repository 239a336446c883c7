// The live plots' series of a monitoring run: one decimated series per channel, a point per pass.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "vyr_monitoring/series_pyramid.hpp"

namespace vyr_monitoring {

enum class RunChannel { SRC1_W, SRC2_W, LOAD_W, CHG5V_W, STORAGE_V };
inline constexpr std::size_t RUN_CHANNEL_COUNT = 5;
inline constexpr std::array<const char*, RUN_CHANNEL_COUNT> RUN_CHANNEL_NAMES = {"SRC1", "SRC2", "LOAD", "CHG5V",
                                                                                 "STO"};

class RunSeries {
public:
    // One pass: its time in seconds on the run's monotonic clock and each channel's value, in
    // RunChannel order (powers in W, the storage voltage in V).
    // monitor_error: the chip's monitor flagged the pass's window.
    void add_pass(double t, const std::array<double, RUN_CHANNEL_COUNT>& values, bool monitor_error);

    const SeriesPyramid& operator[](RunChannel channel) const { return series_[static_cast<std::size_t>(channel)]; }
    // The times of the flagged passes, in order.
    const std::vector<double>& monitor_error_times() const { return monitor_error_times_; }

private:
    std::array<SeriesPyramid, RUN_CHANNEL_COUNT> series_;
    std::vector<double> monitor_error_times_;
};

}  // namespace vyr_monitoring

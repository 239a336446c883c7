// The figures of one combination of a characterisation, gathered window by window.
#pragma once

#include <cstdint>

#include "vyr_monitoring/characterisation.hpp"
#include "vyr_monitoring/interrupt_pass.hpp"
#include "vyri2c/core/clock.hpp"

namespace vyr_monitoring {

class CombinationMeter {
public:
    // config: the combination as written, which tells the sources that harvest.
    CombinationMeter(std::uint64_t step, vyri2c::List swept, const vyri2c::Value& config, double settle_s);
    // The window that starts the count: its time is where the first measured window begins.
    void start(vyri2c::Nanos t);
    void add(const PassOutput& pass, vyri2c::Nanos t);
    int windows() const { return static_cast<int>(row_.windows_received); }
    CombinationRow row() const;

private:
    CombinationRow row_;
    std::array<bool, 2> harvesting_{};
    vyri2c::Nanos started_{0};
    vyri2c::Nanos previous_{0};
};

// Two measurements of one combination as one: figures averaged with the weight of the
// measurements each stands for, counts added, extremes kept.
CombinationRow averaged_rows(const CombinationRow& so_far, int measurements_so_far, const CombinationRow& next);

}  // namespace vyr_monitoring

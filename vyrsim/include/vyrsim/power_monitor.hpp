// The average power monitor: windows, accumulation and the result registers.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "vyrsim/chip_config.hpp"
#include "vyrsim/model_params.hpp"
#include "vyrsim/power_model.hpp"

namespace vyrsim {

struct ApmResult {
    // APM0SRC1 to APMERR, in address order.
    std::array<std::uint8_t, 12> bytes{};
    // The SRC1, SRC2 and LOAD power that the result stands for: the sum of the mean powers of
    // the accumulated windows, in watts.
    std::array<double, 3> power_w{};
};

class PowerMonitor {
public:
    explicit PowerMonitor(const ModelParams& params) : p_(params) {}

    // Windows restart at tick.
    void configure(const ChipConfig& config, std::int64_t tick);
    // Adds the millisecond that starts at tick; a result when the last accumulated window ends
    // with it.
    std::optional<ApmResult> add(const TickFlows& flows, std::int64_t tick);

private:
    void end_window();
    ApmResult result() const;

    ModelParams p_;
    ChipConfig config_;
    std::int64_t started_at_ = 0;
    // The current window.
    std::array<double, 3> window_energy_j_{};
    int charging_ticks_ = 0;
    // The windows accumulated so far.
    int windows_ = 0;
    std::array<double, 3> power_sum_{};
    std::array<double, 3> count_sum_{};
    std::array<double, 3> power_w_{};
    std::int64_t charger_count_ = 0;
    bool current_limited_ = false;
};

}  // namespace vyrsim

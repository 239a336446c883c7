// The state of one monitoring run: pass count, sums, time base and the run's fixed parameters.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "vyri2c/core/clock.hpp"

namespace vyr_monitoring {

// The APM window a run configures, in ms; also the length of one 5 V charger energy step.
inline constexpr int MONITORING_APM_WINDOW = 233;
// One more than the counter of a window charged throughout; the divisor is this minus one.
inline constexpr int MONITORING_CHG5V_MAX_COUNTER = 128;

// Index of a converter in the sums.
enum Converter { SRC1 = 0, SRC2 = 1, LOAD = 2, CHG5V = 3 };
inline constexpr std::array<const char*, 4> CONVERTER_NAMES = {"SRC1", "SRC2", "LOAD", "CHG5V"};

struct Thermistor {
    double rth0 = 10000;
    double rdiv = 22000;
    double t0 = 298.15;
    double beta = 3380;
};

struct RunState {
    // Passes since the power averages were last reset.
    int n = 0;
    // SRC1, SRC2, LOAD: sums of raw values and of raw value x seconds (scaled by alpha when
    // shown); CHG5V: watts and joules.
    std::array<double, 4> accumulator_w{};
    std::array<double, 4> accumulator_j{};
    // Monotonic times: the time base of energies and elapsed times, and the previous pass; none
    // until a pass sets them.
    std::optional<vyri2c::Nanos> t_init;
    std::optional<vyri2c::Nanos> t_previous;
    // Local date and time of the start, "YYYY-MM-DD HH:MM:SS".
    std::string timestamp_at_start;
    double i5v_cc_mA = 0;
    Thermistor thermistor;
    // The scale factors of the last pass: SRC1, SRC2, LOAD.
    std::vector<double> alpha_src1_2_load;
    // The chip's 49 registers as they were before the run.
    std::vector<int> registers_backup;

    // A power-average reset: the pass count and power sums start again.
    void reset_power_average();
    // An energy reset: the time base moves to `now` and the energy sums start again.
    void reset_energy_accumulator(vyri2c::Nanos now);
};

}  // namespace vyr_monitoring

// The world around the kit over model time: light, generator voltage, temperature, charger plug.
#pragma once

#include <cstdint>

#include "vyrsim/model_params.hpp"

namespace vyrsim {

class Environment {
public:
    Environment(std::uint64_t seed, const ModelParams& params);

    // Light on the cell, 0.02 to 1.
    double light(double t_s) const;
    double pv_open_circuit_v(double t_s) const;
    double pv_short_circuit_a(double t_s) const;
    double teg_open_circuit_v(double t_s) const;
    double temperature_c(double t_s) const;
    bool charger_connected(double t_s) const;

private:
    std::uint64_t seed_;
    ModelParams p_;
    // Phases drawn from the seed, so that two seeds give different days.
    double light_phase_;
    double teg_phase_;
    double temperature_phase_;
    double charger_offset_s_;
};

}  // namespace vyrsim

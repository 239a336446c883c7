// Parameters of the physical model behind the chip's measurement registers.
#pragma once

#include <array>

#include "vyri2c/chips/thermistor.hpp"

namespace vyrsim {

// The defaults are the documented simulated kit; tests change them to provoke states.
struct ModelParams {
    // Light, generator voltage and temperature held at their means, without drift or noise, so
    // that a setting measured at different times gives the same powers (characterisation runs).
    bool steady = false;

    // Photovoltaic cell on SRC1: I = Isc * (1 - (V / Voc)^n), maximum power near 79 % of Voc.
    double pv_voc_max_v = 2.4;
    double pv_isc_max_a = 2.5e-3;
    int pv_knee_exponent = 10;
    // Light level 0..1: slow sine plus smooth noise.
    double light_mean = 0.55;
    double light_swing = 0.3;
    double light_period_s = 300.0;
    double light_noise = 0.15;

    // Thermoelectric generator on SRC2: a voltage behind a resistance, maximum power at 50 % of Voc.
    double teg_voc_mean_v = 0.35;
    double teg_voc_swing_v = 0.15;
    double teg_period_s = 420.0;
    double teg_resistance_ohm = 20.0;

    double boost_efficiency = 0.85;

    // Storage element: a capacitor.
    double storage_capacitance_f = 0.1;
    double storage_initial_v = 3.0;
    // Charging resumes once the storage falls this far below the overcharge threshold.
    double overcharge_hysteresis_v = 0.05;

    // Resistive load behind the buck converter.
    double load_resistance_ohm = 2000.0;
    double buck_efficiency = 0.9;

    // 5 V charger: plugged in for charger_on_s out of every charger_period_s.
    double charger_current_a = 10e-3;
    // The current the charger is limited to while the storage is overdischarged.
    double charger_limited_current_a = 6.75e-3;
    double charger_period_s = 180.0;
    double charger_on_s = 30.0;

    // Thermistor network (the chip's default) and the drifting temperature it sees.
    double thermistor_beta = vyri2c::Thermistor::DEFAULT_BETA;
    double thermistor_rth0_ohm = vyri2c::Thermistor::DEFAULT_RTH0;
    double thermistor_rdiv_ohm = vyri2c::Thermistor::DEFAULT_RDIV;
    double thermistor_t0_k = vyri2c::Thermistor::DEFAULT_T0;
    double temperature_mean_c = 25.0;
    double temperature_swing_c = 10.0;
    double temperature_period_s = 900.0;

    // Chip.
    int silicon_version = 0x11;
    // STO, TEMP and the status registers are refreshed this often.
    int measurement_period_ms = 100;

    // Monitor raw units of the SRC1, SRC2 and LOAD channels: power format in watts per unit,
    // counter format in joules per count.
    std::array<double, 3> power_unit_w{1e-9, 1e-9, 1e-9};
    std::array<double, 3> counter_unit_j{1e-9, 1e-9, 1e-9};
};

}  // namespace vyrsim

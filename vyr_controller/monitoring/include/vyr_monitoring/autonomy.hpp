// How long the storage lasts, or how soon it is full, at the net power a span of the run measured.
#pragma once

#include <optional>
#include <string>

#include "vyr_monitoring/run_storage_thresholds.hpp"
#include "vyr_monitoring/run_summary.hpp"

namespace vyr_monitoring {

// One STO code is 18.75 mV; below five of them a voltage change says little about the energy.
inline constexpr double STORAGE_STEP_V = 0.01875;
inline constexpr int STORAGE_STEPS_FOR_ENERGY = 5;
// |net| below this share of the harvested power counts as energy-neutral, unless the user says.
inline constexpr double DEFAULT_NEUTRAL_TOLERANCE = 0.01;

struct NetPower {
    double watts = 0;
    // From the storage voltage (½C(V_B² - V_A²) over the span), or from the chip's measurements
    // (harvested + charger - load), which are taken before the converters' losses.
    bool from_storage_voltage = false;
};

// The storage's voltage change when it moved by at least five STO steps and the capacitance is
// known, else the measured net. duration_s above 0.
NetPower span_net_power(std::optional<double> capacitance_f, std::optional<double> storage_a_v,
                        std::optional<double> storage_b_v, double duration_s, double measured_net_w);

struct AutonomyInputs {
    std::optional<double> capacitance_f;
    // The storage voltage at the span's end.
    double storage_v = 0;
    NetPower net;
    double harvested_w = 0;
    // The chip's overcharge and overdischarge thresholds, from the run's registers.
    double vovch_v = 0;
    double vovdis_v = 0;
    // A share of the harvested power.
    double neutral_tolerance = DEFAULT_NEUTRAL_TOLERANCE;
};

struct AutonomyEstimate {
    enum class Kind { NEUTRAL, FULL_IN, DISCONNECTS_IN, FULL, DISCONNECTED, NO_CAPACITANCE };
    Kind kind = Kind::NO_CAPACITANCE;
    // Until the threshold is reached, for FULL_IN and DISCONNECTS_IN.
    std::optional<double> seconds;
};

// Net positive: the energy ½C(VOVCH² - V²) at the net power; negative: ½C(V² - VOVDIS²). Neutral
// within the tolerance, whatever the capacitance; FULL or DISCONNECTED when the storage is already
// within one STO step of the threshold it heads for.
AutonomyEstimate estimate_autonomy(const AutonomyInputs& inputs);

// "full in 3 h 12 min", "load disconnects in 41 min", "energy-neutral", "full", "load
// disconnected", or what is missing: "enter the storage capacitance to estimate it".
std::string autonomy_text(const AutonomyEstimate& estimate);

// "net +1.03 mW from the storage voltage", "net -212 µW before converter losses".
std::string net_power_text(const NetPower& net);

// The estimate over a whole run, as its summary tells it.
struct RunAutonomy {
    NetPower net;
    AutonomyEstimate estimate;
};

// From the summary's storage voltages, capacitance and energies over its duration, towards the
// run's thresholds; nothing for a run without the time to tell a power.
std::optional<RunAutonomy> run_autonomy(const RunSummary& summary, const StorageThresholds& thresholds);

// "net +1.03 mW from the storage voltage: full in 3 h 12 min"
std::string run_autonomy_text(const RunAutonomy& autonomy);

// A duration as "3 h 12 min", "41 min", "35 s", "2 d 4 h".
std::string autonomy_duration_text(double seconds);

}  // namespace vyr_monitoring

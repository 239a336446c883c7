// The energy flows of the kit: two harvesters, the storage element, the load and the 5 V charger.
#pragma once

#include <array>
#include <cstdint>

#include "vyrsim/chip_config.hpp"
#include "vyrsim/environment.hpp"
#include "vyrsim/model_params.hpp"

namespace vyrsim {

// What one millisecond of model time did.
struct TickFlows {
    // Power taken from each source.
    std::array<double, 2> source_w{};
    // Power delivered to the load at the buck output.
    double load_w = 0.0;
    bool charger_charging = false;
    bool charger_current_limited = false;
    // IRQFLG1 bits 0 to 3: MPPT sampling started or done on a source.
    std::uint8_t mppt_flags = 0;
};

class PowerModel {
public:
    PowerModel(const ModelParams& params, std::uint64_t seed);

    // The storage as a kit that stayed powered left it; configure() follows.
    void restore_storage(double storage_v, bool overcharged);
    // Takes a new configuration at tick: source regulation restarts from there.
    void configure(const ChipConfig& config, std::int64_t tick);
    // Integrates the millisecond that starts at tick.
    TickFlows step(std::int64_t tick);

    double storage_v() const { return storage_v_; }
    // The voltage each source is regulated at.
    double source_target_v(int source) const { return targets_[source]; }
    bool source_low(int source, std::int64_t tick) const;
    // The thermistor divider code of the temperature at tick.
    int temperature_code(std::int64_t tick) const;
    bool charger_connected(std::int64_t tick) const;
    // Charging stopped at the overcharge threshold, until the storage has fallen back a little.
    bool overcharged() const { return overcharged_; }
    const Environment& environment() const { return env_; }

private:
    double open_circuit_v(int source, double t_s) const;
    double source_current_a(int source, double v, double t_s) const;
    bool sampling(int source, std::int64_t tick, std::uint8_t& flags);

    ModelParams p_;
    Environment env_;
    ChipConfig config_;
    std::int64_t configured_at_ = 0;
    std::array<double, 2> targets_{};
    double storage_v_;
    bool overcharged_ = false;
    bool load_connected_ = true;
};

// Divider code of the thermistor network at a temperature, as the chip's converter reads it.
int thermistor_code(double temperature_c, const ModelParams& params);

}  // namespace vyrsim

// The emulated VYR58641B: register file, I2C slave, configuration load, flags and measurements.
#pragma once

#include <cstdint>
#include <optional>

#include "vyrsim/chip_config.hpp"
#include "vyrsim/model_params.hpp"
#include "vyrsim/power_model.hpp"
#include "vyrsim/power_monitor.hpp"

namespace vyrsim {

// What the chip keeps while it stays powered, for a kit that outlives the program using it.
struct ChipState {
    RegisterBytes registers{};
    // The registers as they were at the last configuration load.
    RegisterBytes loaded{};
    std::uint8_t pointer = 0;
    std::int64_t tick = 0;
    double storage_v = 0.0;
    bool overcharged = false;

    bool operator==(const ChipState&) const = default;
};

class Chip {
public:
    Chip(const ModelParams& params, std::uint64_t seed);

    // I2C slave side. After a START for writing, the first byte sets the register address.
    void start_write() { expect_address_ = true; }
    // False when the byte is not acknowledged (a write to an address the map does not hold). A
    // stuck register takes writes as a read-only one does: acknowledged and ignored.
    bool write(std::uint8_t byte, std::optional<std::uint8_t> stuck = std::nullopt);
    std::uint8_t read();

    // Runs the model up to tick milliseconds after power-on; never goes back.
    void advance_to(std::int64_t tick);
    // Moves to tick without working through the time in between: registers, the loaded
    // configuration and the storage charge stay; regulation, monitor windows and measurements
    // start again from there. Never goes back.
    void restart_at(std::int64_t tick);
    std::int64_t tick() const { return tick_; }

    ChipState state() const;
    // Takes over a state at its tick, as restart_at does: registers, the loaded configuration and
    // the storage charge are the state's; regulation, monitor windows and measurements start again.
    void restore(const ChipState& state);

    // The interrupt output: high while any enabled flag is set.
    bool interrupt_line() const;

    // A register as it stands, without the side effects of an I2C read.
    std::uint8_t peek(int address) const { return regs_[static_cast<std::size_t>(address)]; }
    const ChipConfig& config() const { return config_; }
    const PowerModel& model() const { return model_; }
    // The last monitor result, for comparing with the model.
    const std::optional<ApmResult>& last_apm_result() const { return last_result_; }
    // Results posted, and those posted while the previous one's APMDONE flag was still unread.
    std::int64_t apm_results() const { return apm_results_; }
    std::int64_t apm_results_missed() const { return apm_results_missed_; }

private:
    void load_configuration();
    void measure();
    void update_source_codes();
    void post(const ApmResult& result);
    std::uint8_t& reg(int address) { return regs_[static_cast<std::size_t>(address)]; }

    ModelParams p_;
    RegisterBytes regs_{};
    RegisterBytes loaded_{};
    std::array<bool, 256> mapped_{};
    std::array<bool, 256> writable_{};
    std::uint8_t pointer_ = 0;
    bool expect_address_ = false;
    std::int64_t tick_ = 0;
    ChipConfig config_;
    PowerModel model_;
    PowerMonitor monitor_;
    std::optional<ApmResult> last_result_;
    std::int64_t apm_results_ = 0;
    std::int64_t apm_results_missed_ = 0;
    bool measured_ = false;
};

}  // namespace vyrsim

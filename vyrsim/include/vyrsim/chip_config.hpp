// The chip's working configuration, decoded from its registers when 1 is written to CTRL.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace vyrsim {

using RegisterBytes = std::array<std::uint8_t, 256>;

struct SourceConfig {
    bool mppt = true;
    // Constant-voltage level.
    double level_v = 0.0;
    // MPPT: regulate at ratio x the open-circuit voltage sampled every period.
    double ratio = 0.35;
    int period_ms = 116;
    int wait_ms = 2;
    bool boost_enabled = true;
    double low_threshold_v = 0.113;
};

enum ApmChannel { APM_SRC1, APM_SRC2, APM_LOAD, APM_CHG5V, APM_CHANNELS };

struct ChipConfig {
    std::array<SourceConfig, 2> sources;
    double vovdis_v = 0.0;
    double vchrdy_v = 0.0;
    double vovch_v = 0.0;
    double vchrdybuck_v = 0.0;
    // Nothing when the buck output is "OFF".
    std::optional<double> buck_v;
    bool charger_enabled = false;
    double charger_threshold_v = 0.0;
    // Divider codes: a higher code is colder.
    int temp_cold_ch = 0;
    int temp_hot_ch = 0;
    int temp_cold_dis = 0;
    int temp_hot_dis = 0;
    bool temp_protect = false;
    std::array<bool, APM_CHANNELS> apm_enabled{};
    bool apm_power_mode = false;
    int apm_window_ms = 233;
    int apm_count = 1;
    std::uint8_t irqen0 = 0;
    std::uint8_t irqen1 = 0;

    bool apm_running() const;
};

// Decodes the configuration registers with the emulator's own field layouts, independent of the
// library's decoders that it checks. Codes beyond a table act as its last entry, as a saturating
// chip would.
ChipConfig decode_config(const RegisterBytes& regs);

}  // namespace vyrsim

// The measurement step of a run: one APM window's registers turned into displays and a record.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vyr_monitoring/chip_status.hpp"
#include "vyr_monitoring/run_state.hpp"
#include "vyri2c/chips/vyr58641b.hpp"
#include "vyri2c/core/i2c_driver.hpp"
#include "vyri2c/core/value.hpp"

namespace vyr_monitoring {

// The number formats of the display fields that the pass formats itself.
struct MonitoringFormats {
    std::optional<std::string> chg5v_time;
    std::optional<std::string> temp_meas;
    std::optional<std::string> sto_meas;
    std::optional<std::string> src1_meas;
    std::optional<std::string> src2_meas;
};

// From monitoring_frame_configs of the panel description (by yaml_id CHG5V_TIME, TEMP_MEAS,
// STO_MEAS, SRC1_MEAS, SRC2_MEAS).
MonitoringFormats monitoring_formats(const vyri2c::Value& monitoring_frame_configs);

struct PassInputs {
    // The ALPHA_SRC1, ALPHA_SRC2 and ALPHA_LOAD entries as typed; one that is no finite number
    // (letters, empty, nan, inf) counts 0.0.
    std::array<std::string, 3> alpha_texts;
    bool data_logging = false;
};

struct PassOutput {
    // Display field yaml_id and its new text, in the order the pass sets them; a field the pass
    // leaves alone is absent.
    std::vector<std::pair<std::string, std::string>> displays;
    // The record is to be appended to the data log.
    bool append_row = false;
    // STATUS0 and STATUS1 as read after the window, APMERR of the window's block.
    ChipStatus status;
    // The window's figures as numbers, for plots and the energy ledger: seconds since the run's
    // time base, the powers in W (SRC1, SRC2, LOAD, CHG5V; the charger's 0 when it did not
    // charge) and the storage voltage.
    double elapsed_s = 0;
    std::array<double, 4> power_w{};
    double storage_v = 0;
};

// One pass: IRQFLG1 read, the 16-register block from APM0SRC1, CHG5V, SRC1REGU0 and SRC2REGU0
// reads, then STATUS0 and STATUS1 in one read of two. t_current is the monotonic time of the pass. Bridge errors pass through; a decoder that
// rejects a reading (a target code, or a temperature under thermistor parameters it cannot use)
// throws its ValueError or AssertionError (the run reports it and stops).
PassOutput interrupt_pass(vyri2c::I2cDriver& bridge, const vyri2c::VYR58641B& chip, RunState& state,
                          vyri2c::Value& record, const PassInputs& inputs, const MonitoringFormats& formats,
                          vyri2c::Nanos t_current);

}  // namespace vyr_monitoring

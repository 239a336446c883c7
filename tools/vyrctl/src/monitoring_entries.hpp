// The monitoring entries of a run without a window: the command line's numbers, else the window's
// saved entries (config_monitoring.yaml), else the panel description's defaults.
#pragma once

#include <array>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <string>

#include "vyr_monitoring/run_state.hpp"
#include "vyri2c/core/value.hpp"

namespace vyrctl {

// Numbers given on the command line, by the entry's yaml_id (ALPHA_SRC1, RTH0_MEAS, I5V_CC...).
using GivenEntries = std::map<std::string, double>;

struct RunEntries {
    // ALPHA_SRC1, ALPHA_SRC2, ALPHA_LOAD as the interrupt pass takes them.
    std::array<std::string, 3> alpha_texts;
    vyr_monitoring::Thermistor thermistor;
    double i5v_cc_mA = 0;
};

// The entries the window saved: config_monitoring.yaml in its configuration folder.
std::filesystem::path saved_entries_file();

// A saved text that is no number is told on `warnings` in one line: a scale factor then counts 0,
// as in the window; a thermistor value or the charge current takes its default, as the window
// resets its entry. So does the whole file when it cannot be read.
RunEntries run_entries(const GivenEntries& given, const std::filesystem::path& saved_file,
                       const vyri2c::Value& monitoring_frame_configs, std::ostream& warnings);

}  // namespace vyrctl

// The record that each interrupt pass fills and the data log writes as one CSV row.
#pragma once

#include <array>
#include <string>

#include "vyri2c/core/value.hpp"

namespace vyr_monitoring {

inline constexpr std::array<const char*, 16> DATA_LOGGING_FIELDS = {
    "TIME",         "APM_SRC1_RAW", "APM_SRC1_W",  "APM_SRC1_J",  "APM_SRC2_RAW",          "APM_SRC2_W",
    "APM_SRC2_J",   "APM_TOTAL_SRC1_SRC2_W",       "TOTAL_ENERGY_ACC_J",    "APM_LOAD_RAW", "APM_LOAD_W",
    "APM_LOAD_J",   "SRC1_TARGET",  "SRC2_TARGET", "STO",         "TEMPERATURE"};

// The fields in order with their initial values: integer 0, STO and TEMPERATURE empty texts.
vyri2c::Value init_data_log_dict();

// 4 digits after the point, lower-case e, signed exponent of at least two digits: 1.2346e-05.
std::string scientific_4(double number);

}  // namespace vyr_monitoring

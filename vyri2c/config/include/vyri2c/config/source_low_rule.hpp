// The rule that pins the low threshold of a source in constant-voltage mode, with its text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vyri2c {

// The only source-low threshold of a source regulated at a constant voltage, in volts.
inline constexpr double CONSTANT_VOLTAGE_SOURCE_LOW = 0.113;

// "SRC1_LOW: in constant voltage mode, Source low voltage threshold must be 0.113 V." when the
// source's boost is on, it is in constant-voltage mode and its low threshold is another value.
// A boost that is off leaves the threshold alone, as the window's interlock does.
std::optional<std::string> source_low_rule(std::string_view low_key, bool boost_enabled, bool constant_voltage,
                                           double low_volts);

}  // namespace vyri2c

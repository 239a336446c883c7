/*
 * Reports a break only when the source's boost is enabled in constant voltage mode and its low
 * threshold differs from CONSTANT_VOLTAGE_SOURCE_LOW.
 */
#include "vyri2c/config/source_low_rule.hpp"

namespace vyri2c {

std::optional<std::string> source_low_rule(std::string_view low_key, bool boost_enabled, bool constant_voltage,
                                           double low_volts) {
    // The threshold is compared exactly, without tolerance.
    if (!boost_enabled || !constant_voltage || low_volts == CONSTANT_VOLTAGE_SOURCE_LOW) return std::nullopt;
    return std::string(low_key) + ": in constant voltage mode, Source low voltage threshold must be 0.113 V.";
}

}  // namespace vyri2c

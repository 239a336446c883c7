/*
 * Decides how a source's controls and low threshold follow its boost switch and regulation mode,
 * and which threshold text to bring back once constant voltage no longer pins it.
 */
#include "vyr_controller/application/source_regulation.hpp"

#include "vyr_controller/application/control_states.hpp"

namespace vyr_application {

SourceRegulation source_regulation(bool boost_enabled, bool constant_voltage, std::string_view low_text,
                                   bool low_pinned, const std::string& remembered, bool from_read_yaml) {
    if (!boost_enabled) return {DISABLED, DISABLED, SourceLow::Keep, remembered};
    if (constant_voltage) {
        // Once pinned, the field shows the forced value, so the text remembered earlier is kept
        // instead.
        const std::string kept = low_pinned ? remembered : std::string(low_text);
        // Only a value read from a file is refused; one left on screen is silently pinned.
        const bool refused = low_text != CONSTANT_VOLTAGE_LOW && from_read_yaml;
        return {READONLY, DISABLED, refused ? SourceLow::Refuse : SourceLow::Pin,
                refused ? CONSTANT_VOLTAGE_LOW : kept};
    }
    return {DISABLED, READONLY, SourceLow::Check, remembered};
}

std::string mppt_low_threshold(bool from_read_yaml, bool low_pinned, std::string_view low_text,
                               const std::string& remembered) {
    // A file's text wins even over a pinned field.
    return from_read_yaml || !low_pinned ? std::string(low_text) : remembered;
}

std::string source_low_refusal(std::string_view low_id) {
    return std::string(low_id) + ": in constant voltage mode, Source low voltage threshold must be 0.113 V.\n\n" +
           "Reset parameters.";
}

}  // namespace vyr_application

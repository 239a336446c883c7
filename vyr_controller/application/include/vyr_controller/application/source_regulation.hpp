// The source-regulation interlock: a constant-voltage source pins its source-low threshold.
#pragma once

#include <string>
#include <string_view>

namespace vyr_application {

// The only source-low threshold the chip accepts in constant-voltage mode.
inline constexpr const char* CONSTANT_VOLTAGE_LOW = "0.113";

enum class SourceLow {
    Keep,    // the boost converter is off: the threshold stays as it is
    Pin,     // set it to CONSTANT_VOLTAGE_LOW and grey it
    Refuse,  // a loaded file breaks the rule: say so and reset the write tab
    Check,   // make it selectable, check it, then it takes mppt_low_threshold
};

struct SourceRegulation {
    std::string level_state;  // of SRCn_LVL
    std::string mppt_state;   // of SRCn_MPPT_RATIO, SRCn_MPPT_WAIT and SRCn_MPPT_PERIOD
    SourceLow low;
    std::string remembered;  // the threshold to restore when the source returns to MPPT
};

// low_pinned: the threshold shows the pinned value, not the user's, so it is not remembered
// (otherwise toggling the boost converter in constant-voltage mode would forget the user's value).
SourceRegulation source_regulation(bool boost_enabled, bool constant_voltage, std::string_view low_text,
                                   bool low_pinned, const std::string& remembered, bool from_read_yaml);

// After the check in an MPPT mode, the threshold and the remembered value both become this: the
// remembered one when the threshold comes back from the pinned value, else the one it shows (a
// loaded file's, or the user's own, which re-selecting the mode must not replace).
std::string mppt_low_threshold(bool from_read_yaml, bool low_pinned, std::string_view low_text,
                               const std::string& remembered);

// The refusal of a loaded constant-voltage source with another threshold; low_id is SRCn_LOW.
std::string source_low_refusal(std::string_view low_id);

}  // namespace vyr_application

// The storage-voltage interlocks: thresholds in the wrong order are refused and reset, and a buck
// output at or above its charge-ready threshold moves that threshold up.
#pragma once

#include <optional>
#include <string>

#include "vyri2c/chips/vyr072x.hpp"
#include "vyri2c/config/storage_threshold_rules.hpp"

namespace vyr_application {

inline constexpr const char* VLOAD_MESSAGE =
    "Vload should be at least 100mV below Vchrdybuck.\n\nVchrdybuck is now set to a value above Vload.";

// The four thresholds as the controls show them, shortest decimal texts.
struct StorageResetValues {
    std::string vovdis;
    std::string vchrdy;
    std::string vovch;
    std::string vchrdybuck;

    bool operator==(const StorageResetValues&) const = default;
};

struct StorageRefusal {
    std::string message;
    StorageResetValues reset;
};

// The power-on thresholds of the chip; the buck's charge-ready threshold is the one above every
// buck output when the output is at or above the present one.
StorageResetValues storage_reset_values(const vyri2c::VYR072x& chip, bool load_reaches_vchrdybuck);

// The first rule the thresholds break, with the values that repair them; nothing when they keep
// their order.
std::optional<StorageRefusal> storage_refusal(const vyri2c::StorageThresholds& volts, const vyri2c::VYR072x& chip);

// The buck's charge-ready threshold that a buck output at or above it is moved to.
std::string vchrdybuck_above_load(const vyri2c::VYR072x& chip);

// The buck output of BUCK_VLOAD's text: 0.0 for "OFF"; nothing for a text that is no number.
std::optional<double> load_voltage(const std::string& text);

// A zero output is shown as "OFF", the buck's word for it.
bool shows_zero_load(const std::string& text);

}  // namespace vyr_application

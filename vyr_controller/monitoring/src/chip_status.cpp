// The status and monitor error bits of the chip, by name.
#include "vyr_monitoring/chip_status.hpp"

#include <algorithm>
#include <array>

namespace vyr_monitoring {

namespace {

using vyri2c::Value;
using vyri2c::VYR58641B;

// One status bit of the chip. A plain function pointer is enough for its decoder because the
// STATUS decoders are static members, called without a chip object.
struct StatusBit {
    const char* id;
    const char* label;
    bool second_register;  // STATUS1 rather than STATUS0
    Value (*decode)(const Value&);
};

// The table's order is the order of the flags in ChipStatus::status. An entry short of the array's
// size would compile and leave a null decoder to be called. CombinationMeter looks up OVERCHARGE,
// SRC1_LOW and SRC2_LOW by id, so a renamed id would silently count nothing.
const std::array<StatusBit, 10> STATUS_BITS = {{
    {"OVERDISCHARGE", "Overdischarge", false, &VYR58641B::STATUS0_to_overdischarge},
    {"CHARGE_READY", "Charge ready", false, &VYR58641B::STATUS0_to_charge_ready},
    {"OVERCHARGE", "Overcharge", false, &VYR58641B::STATUS0_to_overcharge},
    {"SRC1_LOW", "SRC1 low", false, &VYR58641B::STATUS0_to_src1low},
    {"SRC2_LOW", "SRC2 low", false, &VYR58641B::STATUS0_to_src2low},
    {"CHG5V_CONNECTED", "5 V charger connected", false, &VYR58641B::STATUS0_to_5v_charger_connected},
    {"TEMP_COLD_CHARGE", "Too cold to charge", true, &VYR58641B::STATUS1_to_temperature_cold_charge},
    {"TEMP_HOT_CHARGE", "Too hot to charge", true, &VYR58641B::STATUS1_to_temperature_hot_charge},
    {"TEMP_COLD_DISCHARGE", "Too cold to discharge", true, &VYR58641B::STATUS1_to_temperature_cold_discharge},
    {"TEMP_HOT_DISCHARGE", "Too hot to discharge", true, &VYR58641B::STATUS1_to_temperature_hot_discharge},
}};

// Unlike the STATUS decoders, the APMERR ones are non-static const members, hence the member
// pointer that needs a chip to be called on.
struct ErrorBit {
    const char* id;
    const char* label;
    Value (VYR58641B::*decode)(const Value&) const;
};

const std::array<ErrorBit, 7> ERROR_BITS = {{
    {"SRC1_OVERFLOW", "SRC1 overflow", &VYR58641B::APMERR_to_src1_overflow},
    {"SRC1_INVALID", "SRC1 invalid", &VYR58641B::APMERR_to_src1_invalid},
    {"SRC2_OVERFLOW", "SRC2 overflow", &VYR58641B::APMERR_to_src2_overflow},
    {"SRC2_INVALID", "SRC2 invalid", &VYR58641B::APMERR_to_src2_invalid},
    {"LOAD_OVERFLOW", "LOAD overflow", &VYR58641B::APMERR_to_load_overflow},
    {"LOAD_INVALID", "LOAD invalid", &VYR58641B::APMERR_to_load_invalid},
    {"CHG5V_CURRENT_LIMITED", "5 V charger current limited", &VYR58641B::APMERR_to_5V_charger_current_limited},
}};

}  // namespace

// False for an empty list, so a status that was never decoded reports no error.
bool ChipStatus::monitor_error() const {
    return std::any_of(monitor_errors.begin(), monitor_errors.end(), [](const ChipFlag& f) { return f.on; });
}

ChipStatus decode_chip_status(const VYR58641B& chip, int status0, int status1, int apmerr) {
    ChipStatus status;
    // Each decoder gets the whole register byte and picks out its own bit; second_register only
    // chooses which of the two bytes that is.
    for (const auto& bit : STATUS_BITS)
        status.status.push_back({bit.id, bit.label, bit.decode(bit.second_register ? status1 : status0).as_bool()});
    // These decoders give a number rather than a boolean, so any non-zero result turns the flag
    // on.
    for (const auto& bit : ERROR_BITS)
        status.monitor_errors.push_back({bit.id, bit.label, (chip.*bit.decode)(apmerr).as_int() != 0});
    return status;
}

}  // namespace vyr_monitoring

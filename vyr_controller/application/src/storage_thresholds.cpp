/*
 * Turns storage threshold checks into a refusal that carries both a message and the values to
 * reset to. The reset values come from the chip's own register defaults, except that a load
 * reaching the buck threshold calls for a higher entry.
 */
#include "vyr_controller/application/storage_thresholds.hpp"

#include "vyr_panels/nb_format.hpp"

namespace vyr_application {

namespace {

// The buck threshold's entry above every buck output (3.413 V).
constexpr int VCHRDYBUCK_ABOVE_LOAD = 51;

std::string at(const vyri2c::List& list, int index) { return list.at(static_cast<std::size_t>(index)).str(); }

int power_on(const vyri2c::VYR072x& chip, const char* name) { return chip.REG()[name].default_value; }

}  // namespace

// Each register default serves as an index into a voltage list; VCHRDYBUCK shares the list of
// VCHRDY.
StorageResetValues storage_reset_values(const vyri2c::VYR072x& chip, bool load_reaches_vchrdybuck) {
    return {at(chip.VOVDIS_LIST(), power_on(chip, "VOVDIS")), at(chip.VCHRDY_LIST(), power_on(chip, "VCHRDY")),
            at(chip.VOVCH_LIST(), power_on(chip, "VOVCH")),
            load_reaches_vchrdybuck ? vchrdybuck_above_load(chip)
                                    : at(chip.VCHRDY_LIST(), power_on(chip, "VCHRDYBUCK"))};
}

std::optional<StorageRefusal> storage_refusal(const vyri2c::StorageThresholds& volts, const vyri2c::VYR072x& chip) {
    const auto messages = vyri2c::storage_threshold_messages(volts);
    if (messages.empty()) return std::nullopt;
    // Only the first message is reported. Equality counts as reaching: a load of 3.3 V against a
    // threshold of 3.3 V selects entry 51.
    return StorageRefusal{messages.front(), storage_reset_values(chip, volts.vload >= volts.vchrdybuck)};
}

std::string vchrdybuck_above_load(const vyri2c::VYR072x& chip) { return at(chip.VCHRDY_LIST(), VCHRDYBUCK_ABOVE_LOAD); }

std::optional<double> load_voltage(const std::string& text) {
    if (text == "OFF") return 0.0;
    const auto number = vyr_panels::number_from_text(text);
    if (!number) return std::nullopt;
    return number->as_number();
}

// Unlike load_voltage, this gives "OFF" no special case.
bool shows_zero_load(const std::string& text) {
    const auto number = vyr_panels::number_from_text(text);
    return number && number->as_number() == 0.0;
}

}  // namespace vyr_application

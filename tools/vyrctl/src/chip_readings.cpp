/*
 * Decodes a snapshot of register bytes into labelled readings: flags, monitor results, temperature
 * and part number. Tables name the registers and the chip-model operation for each reading, and
 * Readings fetches the bytes and invokes that operation by name. Nothing here talks to the chip,
 * so every reading comes from the same snapshot. A code that the model refuses still gives an
 * entry, with a text in place of its value, so one bad register does not hide the others.
 */
#include "chip_readings.hpp"

#include <string>

#include <fmt/format.h>

#include "refused_codes.hpp"
#include "vyr_panels/nb_format.hpp"
#include "vyri2c/registry/operations.hpp"

namespace vyrctl {

namespace {

using vyri2c::Value;

// Shown in place of a value; decode puts it in every reading at first, and it is replaced once a
// value has been decoded.
constexpr const char* REFUSED_CODE = "a code that the chip model cannot decode";

// One bit of a flag register.
struct Flag {
    // Identifies the reading in the results, apart from the label meant for people.
    const char* key;
    const char* label;
    const char* reg;
    // Name of the chip-model operation, looked up at run time by invoke, so a misspelt name is not
    // caught when compiling.
    const char* decoder;
};

// The readings come out in the order of this table. Several entries share a register, each with
// its own decoder: IRQFLG0 and IRQFLG1 serve eight flags each, APMERR seven.
constexpr Flag FLAGS[] = {
    {"IRQ_I2CRDY_FLAG", "I2C interface ready interrupt flag (I2CRDY)", "IRQFLG0", "IRQFLG0_to_irq_i2c_ready_flag"},
    {"IRQ_VOVDIS_FLAG", "Overdischarge interrupt flag (VOVDIS)", "IRQFLG0", "IRQFLG0_to_irq_vovdis_flag"},
    {"IRQ_VCHRDY_FLAG", "Charge-ready interrupt flag (VCHRDY)", "IRQFLG0", "IRQFLG0_to_irq_vchrdy_flag"},
    {"IRQ_VOVCH_FLAG", "Overcharge interrupt flag (VOVCH)", "IRQFLG0", "IRQFLG0_to_irq_vovch_flag"},
    {"IRQ_SRCLOW_FLAG", "Source low interrupt flag (SRCLOW)", "IRQFLG0", "IRQFLG0_to_irq_srclow_flag"},
    {"IRQ_TEMPCH_FLAG", "Charging temperature interrupt flag (TEMPCH)", "IRQFLG0",
     "IRQFLG0_to_irq_temperature_charge_flag"},
    {"IRQ_TEMPDIS_FLAG", "Discharging temperature interrupt flag (TEMPDIS)", "IRQFLG0",
     "IRQFLG0_to_irq_temperature_discharge_flag"},
    {"IRQ_CHG5VCONN_FLAG", "5 V charger connected interrupt flag (CHG5VCONN)", "IRQFLG0",
     "IRQFLG0_to_irq_5v_charger_connected"},
    {"IRQ_SRC1MPPTSTART_FLAG", "Source 1 MPPT start interrupt flag (SRC1MPPTSTART)", "IRQFLG1",
     "IRQFLG1_to_irq_src1_mppt_start_flag"},
    {"IRQ_SRC1MPPTDONE_FLAG", "Source 1 MPPT done interrupt flag (SRC1MPPTDONE)", "IRQFLG1",
     "IRQFLG1_to_irq_src1_mppt_done_flag"},
    {"IRQ_SRC2MPPTSTART_FLAG", "Source 2 MPPT start interrupt flag (SRC2MPPTSTART)", "IRQFLG1",
     "IRQFLG1_to_irq_src2_mppt_start_flag"},
    {"IRQ_SRC2MPPTDONE_FLAG", "Source 2 MPPT done interrupt flag (SRC2MPPTDONE)", "IRQFLG1",
     "IRQFLG1_to_irq_src2_mppt_done_flag"},
    {"IRQ_STODONE_FLAG", "Storage measurement done interrupt flag (STODONE)", "IRQFLG1",
     "IRQFLG1_to_irq_sto_done_flag"},
    {"IRQ_TEMPDONE_FLAG", "Temperature measurement done interrupt flag (TEMPDONE)", "IRQFLG1",
     "IRQFLG1_to_irq_temperature_done_flag"},
    {"IRQ_APMDONE_FLAG", "Power monitor window done interrupt flag (APMDONE)", "IRQFLG1",
     "IRQFLG1_to_irq_apm_done_flag"},
    {"IRQ_APMERR_FLAG", "Power monitor error interrupt flag (APMERR)", "IRQFLG1", "IRQFLG1_to_irq_apm_error_flag"},
    {"APMERR_SRC1_OVERFLOW", "Source 1 monitor overflow", "APMERR", "APMERR_to_src1_overflow"},
    {"APMERR_SRC1_INVALID", "Source 1 monitor result invalid", "APMERR", "APMERR_to_src1_invalid"},
    {"APMERR_SRC2_OVERFLOW", "Source 2 monitor overflow", "APMERR", "APMERR_to_src2_overflow"},
    {"APMERR_SRC2_INVALID", "Source 2 monitor result invalid", "APMERR", "APMERR_to_src2_invalid"},
    {"APMERR_LOAD_OVERFLOW", "Load monitor overflow", "APMERR", "APMERR_to_load_overflow"},
    {"APMERR_LOAD_INVALID", "Load monitor result invalid", "APMERR", "APMERR_to_load_invalid"},
    {"APMERR_CHG5V_LIMITED", "5 V charger current limited", "APMERR",
     "APMERR_to_5V_charger_current_limited"},
};

// A channel of the monitor: its three result registers, lowest address first.
struct Channel {
    const char* name;
    const char* label;
    // The decoder receives the bytes in this order, so the order is part of the value and must not
    // change.
    std::array<const char*, 3> regs;
    // Which of the two decoders applies depends on the monitor's mode, since the same three
    // registers hold either a counter or a power value.
    const char* counter_decoder;
    const char* power_decoder;
};

// The order must match PowerScales, source 1, source 2, load: chip_readings uses one index for
// both, and a swapped row would be multiplied by another channel's factor.
constexpr Channel CHANNELS[] = {
    {"SRC1", "Source 1", {"APM0SRC1", "APM1SRC1", "APM2SRC1"}, "APMxSRCx_to_counter_data", "APMxSRCx_to_power_data"},
    {"SRC2", "Source 2", {"APM0SRC2", "APM1SRC2", "APM2SRC2"}, "APMxSRCx_to_counter_data", "APMxSRCx_to_power_data"},
    {"LOAD", "Load", {"APM0LOAD", "APM1LOAD", "APM2LOAD"}, "APMxBUCK_to_counter_data", "APMxBUCK_to_power_data"},
};

// Looks registers up by name in the snapshot. It keeps references to the register set and the
// bytes, so both must outlive it.
class Readings {
public:
    Readings(const vyri2c::RegisterSet& registers, const std::vector<int>& bytes)
        : registers_(registers), bytes_(bytes) {}

    // The decoder of the named registers' bytes, followed by named arguments.
    DecodedSetting decode(std::string key, std::string label, const std::vector<const char*>& regs,
                          const char* decoder, const vyri2c::NamedArgs& named = {}) const {
        // Starts as a refused reading: no value, and REFUSED_CODE as the shown text. Callers
        // replace the text only when there is a value.
        DecodedSetting reading{std::move(key), std::move(label), {}, std::nullopt, {}, REFUSED_CODE, {}};
        vyri2c::List args;
        for (const char* reg : regs) {
            reading.addresses.push_back(registers_[reg].address);
            // The address is the index into the snapshot and is not range-checked, so bytes must
            // reach at least the highest address decoded here.
            args.push_back(bytes_[static_cast<std::size_t>(reading.addresses.back())]);
        }
        // When the decoder refuses the code, value stays empty and the reason goes into refusal.
        reading.value = unless_refused([&] { return vyri2c::invoke(decoder, args, named); }, &reading.refusal);
        return reading;
    }

    int byte(const char* reg) const { return bytes_[static_cast<std::size_t>(registers_[reg].address)]; }

private:
    const vyri2c::RegisterSet& registers_;
    const std::vector<int>& bytes_;
};

// Takes the text in the last pair of brackets: "Temperature TEMP (°C)" gives "°C", and "5 V
// charger monitor counter" gives an empty unit. A new label ending in a bracketed remark would
// have that remark shown as its unit.
std::string unit_of(const std::string& label) {
    const auto open = label.rfind('(');
    const auto close = label.rfind(')');
    return open == std::string::npos || close < open ? std::string() : label.substr(open + 1, close - open - 1);
}

// The reading shown as its number in the format, with its label's unit.
DecodedSetting numbered(DecodedSetting reading, const std::optional<std::string>& format) {
    // A refused reading keeps its explaining text and gets no unit.
    if (!reading.value) return reading;
    reading.shown = vyr_panels::displayed_text(*reading.value, format);
    reading.unit = unit_of(reading.label);
    return reading;
}

}  // namespace

// Invokes the decoder directly, without the refusal handling of decode, because a mode has no text
// to fall back on; an error from it goes to the caller.
bool monitor_in_power_mode(const vyri2c::RegisterSet& registers, const std::vector<int>& bytes) {
    return vyri2c::invoke("APM_to_apm_mode", {Readings(registers, bytes).byte("APM")}) == Value("power");
}

std::vector<DecodedSetting> chip_readings(const vyri2c::RegisterSet& registers, const std::vector<int>& bytes,
                                          const ThermistorNetwork& network, const PowerScales& scales) {
    const Readings chip(registers, bytes);
    std::vector<DecodedSetting> readings;
    for (const Flag& flag : FLAGS) {
        DecodedSetting reading = chip.decode(flag.key, flag.label, {flag.reg}, flag.decoder);
        if (reading.value) reading.shown = flag_text(*reading.value);
        readings.push_back(std::move(reading));
    }

    // Settled once for all channels, as the mode belongs to the whole monitor and selects both the
    // label and the decoder.
    const bool power = monitor_in_power_mode(registers, bytes);
    for (std::size_t c = 0; c < std::size(CHANNELS); ++c) {
        const Channel& ch = CHANNELS[c];
        const std::string label = fmt::format("{} monitor result, {}", ch.label, power ? "raw power" : "counter");
        readings.push_back(numbered(chip.decode(fmt::format("APM_{}_RAW", ch.name), label,
                                                {ch.regs[0], ch.regs[1], ch.regs[2]},
                                                power ? ch.power_decoder : ch.counter_decoder),
                                    std::nullopt));
        // Refers into the vector, so it must not be used after the next push_back, which may move
        // the elements. The watts entry below is built in full, with its copy of the addresses,
        // before the vector grows.
        const DecodedSetting& raw = readings.back();
        // Watts need power mode, a factor for this channel and a decoded raw value; if one is
        // lacking, the raw entry stands alone.
        if (!power || !scales[c] || !raw.value) continue;
        const double watts = raw.value->as_number() * *scales[c];
        // The value keeps its full precision while the text has four significant digits: a raw
        // 123456 with a factor of 0.000001 shows as 0.1235.
        readings.push_back({fmt::format("APM_{}_W", ch.name), fmt::format("{} power (W)", ch.label), raw.addresses,
                            Value(watts), {}, fmt::format("{:.4g}", watts), "W"});
    }
    // Kept out of the channel table because it has two registers instead of three and is decoded
    // as a counter in either mode.
    readings.push_back(numbered(chip.decode("APM_CHG5V_RAW", "5 V charger monitor counter",
                                            {"APM0CHG5V", "APM1CHG5V"}, "APMxCH5V_to_counter_data"),
                                std::nullopt));
    // The temperature also depends on the thermistor and its divider, which the chip does not
    // know, so they go to the decoder as named arguments.
    readings.push_back(numbered(chip.decode("TEMPDATA", "Temperature TEMP (°C)", {"TEMP"}, "TEMP_to_temperature",
                                            {{"beta", network.beta},
                                             {"rth0", network.rth0},
                                             {"rdiv", network.rdiv},
                                             {"t0", network.t0}}),
                                ".1f"));
    // One name decoded from five registers together. It is text, so it skips numbered and has no
    // unit.
    DecodedSetting part =
        chip.decode("PART_NUMBER", "Part number", {"PN0", "PN1", "PN2", "PN3", "PN4"}, "PNx_to_VYR_name");
    if (part.value) part.shown = part.value->str();
    readings.push_back(std::move(part));
    return readings;
}

}  // namespace vyrctl

/*
 * Turns the chip's register bytes into the settings that the model, the monitor and the interrupt
 * line work from. decode_config reads registers by name and passes their bytes to the library's
 * decoders, which are also chosen by name; decode_source does the same for one source. The result
 * depends on the bytes alone, so the same registers give the same configuration after a restore.
 * Names are put together as text, so a misspelt one is not caught when compiling.
 */
#include "vyrsim/chip_config.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "vyri2c/registry/operations.hpp"
#include "vyri2c/chips/vyr58641b.hpp"
#include "vyri2c/core/number_text.hpp"

namespace vyrsim {

using vyri2c::invoke;
using vyri2c::Value;

namespace {

// "ZMPP" on source 1 matches the source's impedance, which halves the open-circuit voltage.
constexpr double ZMPP_RATIO = 0.5;

int reg(const RegisterBytes& regs, std::string_view name) {
    return regs[static_cast<std::size_t>(vyri2c::VYR58641B::get().REG()[name].address)];
}

double threshold(const RegisterBytes& regs, std::string_view name, int table_size) {
    // Codes past the end of the table count as its last entry: with 64 entries, code 70 is decoded
    // as 63.
    const int code = std::min(reg(regs, name), table_size - 1);
    return invoke(std::string(name) + "_to_voltage", {code}).as_number();
}

bool flag(std::string_view decoder, int value) { return invoke(decoder, {value}).as_bool(); }

// The number x, 1 or 2, becomes part of the register and decoder names, so SRC1REGU0 is read for
// source 1.
SourceConfig decode_source(const RegisterBytes& regs, int x) {
    const std::string n = std::to_string(x);
    const int regu0 = reg(regs, "SRC" + n + "REGU0");
    const int regu1 = reg(regs, "SRC" + n + "REGU1");
    SourceConfig s;
    s.mppt = invoke("SRCxREGU0_to_vreg_mode", {regu0}).as_text() == "MPPT";
    s.level_v = invoke("SRCxREGUx_to_src_level", {regu0, regu1}).as_number();
    const Value ratio = invoke("SRC" + n + "REGU0_to_mppt_ratio", {regu0});
    // The decoder gives a percentage, so 80 becomes 0.8. An answer that is not a number is taken
    // as ZMPP.
    s.ratio = ratio.is_number() ? ratio.as_number() / 100.0 : ZMPP_RATIO;
    s.period_ms = static_cast<int>(invoke("SRCxREGU1_to_mppt_period", {regu1}).as_number());
    // Rounded up because the model counts whole milliseconds: a wait of 2.5 ms becomes 3, not 2.
    s.wait_ms = static_cast<int>(std::ceil(invoke("SRCxREGU1_to_mppt_wait", {regu1}).as_number()));
    s.boost_enabled = flag("BSTxCFG_to_boost_enable", reg(regs, "BST" + n + "CFG"));
    s.low_threshold_v =
        invoke("SRCLOW_to_src" + n + "_srclow_threshold", {reg(regs, "SRCLOW")}).as_number();
    return s;
}

}  // namespace

bool ChipConfig::apm_running() const {
    return std::any_of(apm_enabled.begin(), apm_enabled.end(), [](bool on) { return on; });
}

ChipConfig decode_config(const RegisterBytes& regs) {
    ChipConfig c;
    c.sources = {decode_source(regs, 1), decode_source(regs, 2)};
    c.vovdis_v = threshold(regs, "VOVDIS", 64);
    c.vchrdy_v = threshold(regs, "VCHRDY", 100);
    c.vovch_v = threshold(regs, "VOVCH", 128);
    c.vchrdybuck_v = threshold(regs, "VCHRDYBUCK", 100);

    const std::string buck = invoke("BUCKCFG_to_buck_voltage", {reg(regs, "BUCKCFG")}).as_text();
    // With the converter off, buck_v keeps the value it has in a new ChipConfig.
    if (buck != "OFF") c.buck_v = vyri2c::decimal_to_double(buck);

    const int chg5v = reg(regs, "CHG5V");
    c.charger_enabled = flag("CHG5V_to_charger_enable", chg5v);
    c.charger_threshold_v = invoke("CHG5V_to_threshold", {chg5v}).as_number();

    // The four limits stay raw codes, because Chip::measure compares them with the raw temperature
    // code.
    c.temp_cold_ch = reg(regs, "TEMPCOLDCH");
    c.temp_hot_ch = reg(regs, "TEMPHOTCH");
    c.temp_cold_dis = reg(regs, "TEMPCOLDDIS");
    c.temp_hot_dis = reg(regs, "TEMPHOTDIS");
    c.temp_protect = flag("TEMPPROTECT_to_enable", reg(regs, "TEMPPROTECT"));

    const int apm = reg(regs, "APM");
    // The order is fixed: source 1, source 2, load, 5 V charger.
    c.apm_enabled = {flag("APM_to_src1_apm_en", apm), flag("APM_to_src2_apm_en", apm),
                     flag("APM_to_load_apm_en", apm), flag("APM_to_5V_charger_en", apm)};
    c.apm_power_mode = invoke("APM_to_apm_mode", {apm}).as_text() == "power";
    // This is the window as the register sets it. It must be decoded before the loop below, which
    // may replace it.
    c.apm_window_ms = static_cast<int>(invoke("APM_to_apm_window", {apm}).as_number());
    // A source that tracks its maximum power every 116 ms forces the short window.
    for (const auto& s : c.sources)
        if (s.mppt && s.period_ms == 116) c.apm_window_ms = 116;
    c.apm_count = static_cast<int>(invoke("APMACC_to_apm_count", {reg(regs, "APMACC")}).as_int());

    c.irqen0 = static_cast<std::uint8_t>(reg(regs, "IRQEN0"));
    c.irqen1 = static_cast<std::uint8_t>(reg(regs, "IRQEN1"));
    return c;
}

}  // namespace vyrsim

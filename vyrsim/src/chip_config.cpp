#include "vyrsim/chip_config.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "vyri2c/chips/vyr58641b.hpp"

namespace vyrsim {

// The emulated chip reads its fields with bit layouts and steps of its own, written from the
// register map rather than taken from the library's decoders: a decoder with a wrong layout must
// show up as a disagreement with the emulator, not be copied by it. Codes beyond a table act as its
// last entry, as a saturating chip would.

namespace {

int reg(const RegisterBytes& regs, std::string_view name) {
    return regs[static_cast<std::size_t>(vyri2c::VYR58641B::get().REG()[name].address)];
}

bool bit(int value, int n) { return ((value >> n) & 1) != 0; }

// Bits high..low of value.
int field(int value, int high, int low) { return (value >> low) & ((1 << (high - low + 1)) - 1); }

// Threshold comparators step 18.75 mV from their lowest level; the register holds the step.
double threshold_v(int code, double lowest_v, int last_code) { return lowest_v + 0.01875 * std::min(code, last_code); }

constexpr double VOVDIS_LOWEST_V = 2.4;  // 64 steps
constexpr double VCHRDY_LOWEST_V = 2.45625;  // 100 steps, three above the overdischarge scale
constexpr double VOVCH_LOWEST_V = 2.7;  // 102 steps, the rest repeat the last

// The regulation level of an 8-bit level code, in volts.
double level_v(int code) {
    code = std::min(code, 198);
    if (code <= 12) return 0.0;
    if (code <= 37) return 0.0075 * (code + 3);
    if (code <= 115) return 0.015 * (code - 17);
    if (code <= 148) return 1.5 * (code - 50) / 67.0;
    return 1.0 * (code - 100) / 22.0;
}

// MPPT ratios in percent; the last code is "ZMPP" on source 1 (impedance matching, which halves
// the open-circuit voltage) and 100 % on source 2.
constexpr std::array<double, 7> MPPT_RATIOS{0.35, 0.50, 0.65, 0.70, 0.75, 0.80, 0.85};
constexpr std::array<double, 2> LAST_MPPT_RATIO{0.5, 1.0};
constexpr std::array<int, 8> MPPT_PERIODS_MS{116, 233, 465, 931, 1862, 3724, 7447, 14895};
// The wait durations rounded up to the model's whole milliseconds (1.8, 3.6 and 7.3 ms).
constexpr std::array<int, 8> MPPT_WAITS_MS{2, 4, 8, 15, 29, 116, 233, 465};
constexpr std::array<double, 8> SOURCE_LOW_V{0.113, 0.203, 0.255, 0.3, 0.36, 0.405, 0.51, 0.6};
// Buck output per voltage code; code 0 and codes above 10 are "OFF".
constexpr std::array<double, 11> BUCK_V{0.0, 0.6, 0.9, 1.2, 1.5, 1.8, 2.2, 2.5, 2.8, 3.0, 3.3};
constexpr std::array<double, 32> CHARGER_THRESHOLDS_V{
    2.65, 2.75, 2.85, 2.95, 3.05, 3.15, 3.25, 3.3, 3.35, 3.4, 3.45, 3.5, 3.55, 3.6, 3.65, 3.7,
    3.75, 3.8, 3.85, 3.9, 3.95, 4.0, 4.05, 4.1, 4.15, 4.2, 4.25, 4.3, 4.4, 4.5, 4.6, 4.7};

SourceConfig decode_source(const RegisterBytes& regs, int x) {
    const std::string n = std::to_string(x);
    const int regu0 = reg(regs, "SRC" + n + "REGU0");
    const int regu1 = reg(regs, "SRC" + n + "REGU1");
    SourceConfig s;
    // REGU0: bit 0 mode (1: MPPT); bits 3..1 level code bits 2..0, or the MPPT ratio.
    // REGU1: bits 4..0 level code bits 7..3; or bits 5..3 MPPT period and bits 2..0 wait.
    s.mppt = bit(regu0, 0);
    s.level_v = level_v(field(regu1, 4, 0) << 3 | field(regu0, 3, 1));
    const int ratio = field(regu0, 3, 1);
    s.ratio = ratio < 7 ? MPPT_RATIOS[static_cast<std::size_t>(ratio)]
                        : LAST_MPPT_RATIO[static_cast<std::size_t>(x - 1)];
    s.period_ms = MPPT_PERIODS_MS[static_cast<std::size_t>(field(regu1, 5, 3))];
    s.wait_ms = MPPT_WAITS_MS[static_cast<std::size_t>(field(regu1, 2, 0))];
    // BSTxCFG bit 0: boost enable.
    s.boost_enabled = bit(reg(regs, "BST" + n + "CFG"), 0);
    // SRCLOW: bits 2..0 source 1, bits 5..3 source 2.
    const int low = x == 1 ? field(reg(regs, "SRCLOW"), 2, 0) : field(reg(regs, "SRCLOW"), 5, 3);
    s.low_threshold_v = SOURCE_LOW_V[static_cast<std::size_t>(low)];
    return s;
}

}  // namespace

bool ChipConfig::apm_running() const {
    return std::any_of(apm_enabled.begin(), apm_enabled.end(), [](bool on) { return on; });
}

ChipConfig decode_config(const RegisterBytes& regs) {
    ChipConfig c;
    c.sources = {decode_source(regs, 1), decode_source(regs, 2)};
    c.vovdis_v = threshold_v(reg(regs, "VOVDIS"), VOVDIS_LOWEST_V, 63);
    c.vchrdy_v = threshold_v(reg(regs, "VCHRDY"), VCHRDY_LOWEST_V, 99);
    c.vovch_v = threshold_v(reg(regs, "VOVCH"), VOVCH_LOWEST_V, 101);
    c.vchrdybuck_v = threshold_v(reg(regs, "VCHRDYBUCK"), VCHRDY_LOWEST_V, 99);

    // BUCKCFG: bits 3..0 output voltage code.
    const int buck = field(reg(regs, "BUCKCFG"), 3, 0);
    if (buck != 0 && buck < static_cast<int>(BUCK_V.size())) c.buck_v = BUCK_V[static_cast<std::size_t>(buck)];

    // CHG5V: bit 0 enable, bits 6..2 threshold.
    const int chg5v = reg(regs, "CHG5V");
    c.charger_enabled = bit(chg5v, 0);
    c.charger_threshold_v = CHARGER_THRESHOLDS_V[static_cast<std::size_t>(field(chg5v, 6, 2))];

    c.temp_cold_ch = reg(regs, "TEMPCOLDCH");
    c.temp_hot_ch = reg(regs, "TEMPHOTCH");
    c.temp_cold_dis = reg(regs, "TEMPCOLDDIS");
    c.temp_hot_dis = reg(regs, "TEMPHOTDIS");
    c.temp_protect = bit(reg(regs, "TEMPPROTECT"), 0);

    // APM: bits 0 to 3 enable SRC1, SRC2, LOAD and the 5 V charger; bit 4 power mode; bit 5 the
    // 116 ms window.
    const int apm = reg(regs, "APM");
    c.apm_enabled = {bit(apm, 0), bit(apm, 1), bit(apm, 2), bit(apm, 3)};
    c.apm_power_mode = bit(apm, 4);
    c.apm_window_ms = bit(apm, 5) ? 116 : 233;
    // A source that tracks its maximum power every 116 ms forces the short window.
    for (const auto& s : c.sources)
        if (s.mppt && s.period_ms == 116) c.apm_window_ms = 116;
    // APMACC: the number of accumulated windows minus 1.
    c.apm_count = reg(regs, "APMACC") + 1;

    c.irqen0 = static_cast<std::uint8_t>(reg(regs, "IRQEN0"));
    c.irqen1 = static_cast<std::uint8_t>(reg(regs, "IRQEN1"));
    return c;
}

}  // namespace vyrsim

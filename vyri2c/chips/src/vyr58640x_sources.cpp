// Source regulation, MPPT, source-low and boost fields of the two-source family.
#include <algorithm>

#include "vyr_fields.hpp"
#include "vyri2c/chips/vyr58640x.hpp"

namespace vyri2c {

const List& VYR58640x::SRCxREGU0_MODE_LIST() const {
    static const List table{"Constant Voltage", "MPPT"};
    return table;
}

// The three ratio tables differ only in the last entry: "ZMPPT" here, "ZMPP" for source 1 and 100
// for source 2. A setter and its decoder must use the same table, or code 7 does not read back as
// written.
const List& VYR58640x::SRCxREGUx_MPPT_RATIO_LIST() const {
    static const List table{35, 50, 65, 70, 75, 80, 85, "ZMPPT"};
    return table;
}

const List& VYR58640x::SRC1REGUx_MPPT_RATIO_LIST() const {
    static const List table{35, 50, 65, 70, 75, 80, 85, "ZMPP"};
    return table;
}

const List& VYR58640x::SRC2REGUx_MPPT_RATIO_LIST() const {
    static const List table{35, 50, 65, 70, 75, 80, 85, 100};
    return table;
}

const List& VYR58640x::SRCxREGUx_MPPT_PERIOD_LIST() const {
    static const List table{116, 233, 465, 931, 1862, 3724, 7447, 14895};
    return table;
}

const List& VYR58640x::SRCxREGUx_MPPT_WAIT_LIST() const {
    static const List table{1.8, 3.6, 7.3, 15, 29, 116, 233, 465};
    return table;
}

// The register stores the position, not the multiplier: 6 is code 4 and 16 is code 7.
const List& VYR58640x::BSTxCFG_TMULT_LIST() const {
    static const List table{1, 2, 3, 4, 6, 8, 12, 16};
    return table;
}

// Voltage of each 8-bit level code, built once on the first call. The values never fall as the
// code rises, which the range check in SRCxREGUx_LVL_setter relies on when it compares with the
// first and last entry only.
const List& VYR58640x::SRCxREGUx_LVL_LIST() const {
    static const List table = [] {
        using fields::volts_rounded;
        List t;
        for (std::int64_t c = 0; c < 256; ++c) {
            // The segments run from 0.12 to 0.3, 0.315 to 1.47, 1.478 to 2.194 and 2.227 to 4.455.
            // Each formula is kept as an integer fraction in millivolts, so that rounding is
            // exact: code 14 is 1275 / 10 = 127.5 mV, stored as 0.128.
            if (c <= 12)
                t.emplace_back(0.0);
            else if (c <= 37)
                t.emplace_back(volts_rounded(75 * (c + 3), 10));
            else if (c <= 115)
                t.emplace_back(volts_rounded(15 * (c - 17), 1));
            else if (c <= 148)
                t.emplace_back(volts_rounded(1500 * (c - 50), 67));
            else
                t.emplace_back(volts_rounded(1000 * (std::min<std::int64_t>(c, 198) - 100), 22));
        }
        return t;
    }();
    return table;
}

const List& VYR58640x::SRCx_VALUE_LIST() const {
    // Codes outside the three measured ranges hold 0.0; the decoder refuses them.
    static const List table = [] {
        using fields::volts_rounded;
        List t;
        // Codes 0 to 185 only. The gaps, 58 to 103 and 122 to 158, hold 0.0. Code 104 gives 1500 *
        // 63 / 67 = 1410.4 mV, stored as 1.41.
        for (std::int64_t c = 0; c < 186; ++c) {
            if (c <= 6)
                t.emplace_back(0.113);
            else if (c <= 12)
                t.emplace_back(volts_rounded(128 + 15 * (c - 7), 1));
            else if (c <= 57)
                t.emplace_back(volts_rounded(135 + 30 * (c - 13), 1));
            else if (c >= 104 && c <= 121)
                t.emplace_back(volts_rounded(1500 * (2 * c - 145), 67));
            else if (c >= 159)
                t.emplace_back(volts_rounded(500 * (2 * c - 273), 11));
            else
                t.emplace_back(0.0);
        }
        return t;
    }();
    return table;
}

Value VYR58640x::SRCxREGUx_LVL_setter(const Value& level) const {
    const List& table = SRCxREGUx_LVL_LIST();
    // Integers pass as well as floats, and NaN fails both comparisons. The check is needed because
    // find_closest_value_index has no range check and would give the end code for any level beyond
    // the table.
    bool in_range = level.is_number() && table.front().as_number() <= level.as_number() &&
                    level.as_number() <= table.back().as_number();
    require(in_range, "The SRC level specified in the Yaml file is out of range");
    // On equal values the lowest code wins, so 0.0 gives code 0, not 1 to 12, and 4.455 gives 198,
    // not 199 to 255.
    std::int64_t code = find_closest_value_index(table, level);
    // The low three bits go to bits 1 to 3 of REGU0 and the high five to REGU1. Bit 0 of REGU0
    // stays clear, which selects "Constant Voltage". A level of 1.0 is nearest to code 84 (1.005),
    // so the pair is {8, 10}.
    return List{(code & 7) << 1, (code & 0xF8) >> 3};
}

namespace {

// Builds the REGU0 and REGU1 values for all three MPPT setters, which differ only in the ratio
// table. Each argument must be an exact table entry; nothing is rounded to the nearest.
Value mppt_pair(const VYR58640x& chip, const List& ratios, const Value& ratio, const Value& period,
                const Value& duration) {
    auto r = fields::entry_index(ratios, ratio);
    auto p = fields::entry_index(chip.SRCxREGUx_MPPT_PERIOD_LIST(), period);
    auto w = fields::entry_index(chip.SRCxREGUx_MPPT_WAIT_LIST(), duration);
    // The set bit 0 selects "MPPT" in SRCxREGU0_MODE_LIST. Ratio 70, period 465 and wait 7.3 are
    // entries 3, 2 and 2, which gives {7, 18}.
    return List{(r << 1) | 1, (p << 3) | w};
}

}  // namespace

Value VYR58640x::SRCxREGUx_MPPT_setter(const Value& ratio, const Value& period,
                                       const Value& duration) const {
    return mppt_pair(*this, SRCxREGUx_MPPT_RATIO_LIST(), ratio, period, duration);
}

Value VYR58640x::SRC1REGUx_MPPT_setter(const Value& ratio, const Value& period,
                                       const Value& duration) const {
    return mppt_pair(*this, SRC1REGUx_MPPT_RATIO_LIST(), ratio, period, duration);
}

Value VYR58640x::SRC2REGUx_MPPT_setter(const Value& ratio, const Value& period,
                                       const Value& duration) const {
    return mppt_pair(*this, SRC2REGUx_MPPT_RATIO_LIST(), ratio, period, duration);
}

Value VYR58640x::SRCxREGU0_to_vreg_mode(const Value& reg) const {
    return SRCxREGU0_MODE_LIST()[static_cast<std::size_t>(fields::field(reg, 0, 1))];
}

// Meaningful only in constant voltage mode, which is not checked here: MPPT settings share the
// same bits, so the MPPT pair {7, 18} would read as code 147, 2.172 V. Check
// SRCxREGU0_to_vreg_mode first.
Value VYR58640x::SRCxREGUx_to_src_level(const Value& reg0, const Value& reg1) const {
    auto code = (fields::field(reg1, 0, 31) << 3) + fields::field(reg0, 1, 7);
    return SRCxREGUx_LVL_LIST()[static_cast<std::size_t>(code)];
}

Value VYR58640x::SRCxREGU0_to_mppt_ratio(const Value& reg) const {
    return SRCxREGUx_MPPT_RATIO_LIST()[static_cast<std::size_t>(fields::field(reg, 1, 7))];
}

Value VYR58640x::SRC1REGU0_to_mppt_ratio(const Value& reg) const {
    return SRC1REGUx_MPPT_RATIO_LIST()[static_cast<std::size_t>(fields::field(reg, 1, 7))];
}

Value VYR58640x::SRC2REGU0_to_mppt_ratio(const Value& reg) const {
    return SRC2REGUx_MPPT_RATIO_LIST()[static_cast<std::size_t>(fields::field(reg, 1, 7))];
}

Value VYR58640x::SRCxREGU1_to_mppt_wait(const Value& reg) const {
    return SRCxREGUx_MPPT_WAIT_LIST()[static_cast<std::size_t>(fields::field(reg, 0, 7))];
}

Value VYR58640x::SRCxREGU1_to_mppt_period(const Value& reg) const {
    return SRCxREGUx_MPPT_PERIOD_LIST()[static_cast<std::size_t>(fields::field(reg, 3, 7))];
}

Value VYR58640x::SRCLOW_setter(const Value& thres_src1, const Value& thres_src2) const {
    auto first = fields::entry_index(SRCLOW_THRESHOLD_LIST(), thres_src1);
    auto second = fields::entry_index(SRCLOW_THRESHOLD_LIST(), thres_src2);
    // Source 1 takes bits 0 to 2 and source 2 bits 3 to 5: entries 5 and 2 give 16 + 5 = 21. Both
    // decoders mask with 7, so the shared table must cover eight codes.
    return (second << 3) | first;
}

Value VYR58640x::SRCLOW_to_src1_srclow_threshold(const Value& reg) const {
    return SRCLOW_THRESHOLD_LIST()[static_cast<std::size_t>(fields::field(reg, 0, 7))];
}

Value VYR58640x::SRCLOW_to_src2_srclow_threshold(const Value& reg) const {
    return SRCLOW_THRESHOLD_LIST()[static_cast<std::size_t>(fields::field(reg, 3, 7))];
}

Value VYR58640x::BSTxCFG_setter(const Value& en, const Value& hpen, const Value& icfg) const {
    auto mult = fields::entry_index(BSTxCFG_TMULT_LIST(), icfg);
    // With both flags set and multiplier 2, entry 1, the result is 4 + 2 + 1 = 7, the number in
    // the BST1CFG and BST2CFG rows of REG().
    return (mult << 2) | (fields::flag_bit(hpen) << 1) | fields::flag_bit(en);
}

Value VYR58640x::BSTxCFG_to_boost_enable(const Value& reg) { return fields::bit(reg, 0); }
Value VYR58640x::BSTxCFG_to_hp_enable(const Value& reg) { return fields::bit(reg, 1); }

Value VYR58640x::BSTxCFG_to_timing_mult(const Value& reg) const {
    return BSTxCFG_TMULT_LIST()[static_cast<std::size_t>(fields::field(reg, 2, 7))];
}

}  // namespace vyri2c

// Storage thresholds, buck timing and the measured storage voltage of the family base.
#include <algorithm>

#include "vyr_fields.hpp"
#include "vyri2c/chips/vyr072x.hpp"

namespace vyri2c {

const List& VYR072x::VOVDIS_LIST() const {
    // Steps are computed in integers before the conversion, so no error builds up along the table:
    // code 6 converts 251250.
    static const List table = [] {
        List t;
        for (std::int64_t i = 0; i < 64; ++i)
            t.emplace_back(fields::volts_rounded(240000 + 1875 * i, 100));
        return t;
    }();
    return table;
}

const List& VYR072x::VOVCH_LIST() const {
    // The steps end at code 101; the remaining codes repeat its value.
    static const List table = [] {
        // Codes 101 to 127 all convert 459375. Keeping 128 entries lets the upper codes decode
        // instead of failing the index check.
        List t;
        for (std::int64_t i = 0; i < 128; ++i)
            t.emplace_back(
                fields::volts_rounded(270000 + 1875 * std::min<std::int64_t>(i, 101), 100));
        return t;
    }();
    return table;
}

const List& VYR072x::VCHRDY_LIST() const {
    static const List table;
    return table;
}

const List& VYR072x::BUCKCFG_TMULT_LIST() const {
    static const List table{1, 2, 3, 4, 6, 8, 12, 16};
    return table;
}

// Setter and decoder fetch the table through the same virtual call, so a chip that overrides the
// list changes both directions together.
Value VYR072x::VOVDIS_setter(const Value& voltage) const {
    return fields::threshold_index(VOVDIS_LIST(), voltage);
}
Value VYR072x::VOVDIS_to_voltage(const Value& reg) const {
    return LUT_index_to_value(VOVDIS_LIST(), reg);
}
Value VYR072x::VCHRDY_setter(const Value& voltage) const {
    return fields::threshold_index(VCHRDY_LIST(), voltage);
}
// The base table is empty, so decoding fails for any code until a chip overrides VCHRDY_LIST.
Value VYR072x::VCHRDY_to_voltage(const Value& reg) const {
    return LUT_index_to_value(VCHRDY_LIST(), reg);
}
Value VYR072x::VOVCH_setter(const Value& voltage) const {
    return fields::threshold_index(VOVCH_LIST(), voltage);
}
Value VYR072x::VOVCH_to_voltage(const Value& reg) const {
    return LUT_index_to_value(VOVCH_LIST(), reg);
}

// Scales linearly without a table: 128 gives 2.4 and 255 gives 4.78125. Only the number type is
// checked, not the range.
Value VYR072x::STO_to_voltage(const Value& reg) {
    require(reg.is_number());
    return 4.8 * reg.as_number() / 256.0;
}

}  // namespace vyri2c

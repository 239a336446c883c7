// The 5 V charger configuration of the VYR58640B.
#include "vyr_fields.hpp"
#include "vyri2c/chips/vyr58640b.hpp"

namespace vyri2c {

// An entry's position is its five-bit register code, so the order and the count of 32 must stay:
// CHG5V_to_threshold masks with 31 and indexes with no other bounds check.
const List& VYR58640B::CHG5V_THRESH_LIST() const {
    static const List table{2.65, 2.75, 2.85, 2.95, 3.05, 3.15, 3.25, 3.3,  3.35, 3.4,  3.45,
                            3.5,  3.55, 3.6,  3.65, 3.7,  3.75, 3.8,  3.85, 3.9,  3.95, 4.0,
                            4.05, 4.1,  4.15, 4.2,  4.25, 4.3,  4.4,  4.5,  4.6,  4.7};
    return table;
}

Value VYR58640B::CHG5V_setter(const Value& en, const Value& cven, const Value& thresh) const {
    auto enable = fields::flag_bit(en);
    auto constant_voltage = fields::flag_bit(cven);
    require(thresh.is_float());
    auto index = fields::entry_index(CHG5V_THRESH_LIST(), thresh);
    // The threshold takes bits 2 to 6, constant voltage bit 1 and the enable bit 0. 3.3 is entry
    // 7, so with both flags set the result is 28 + 2 + 1 = 31.
    return (index << 2) + (constant_voltage << 1) + enable;
}

Value VYR58640B::CHG5V_to_threshold(const Value& reg) const {
    require(reg.is_int());
    return CHG5V_THRESH_LIST()[static_cast<std::size_t>(fields::field(reg, 2, 31))];
}

Value VYR58640B::CHG5V_to_constant_voltage_enable(const Value& reg) const {
    return fields::bit(reg, 1);
}

Value VYR58640B::CHG5V_to_charger_enable(const Value& reg) const { return fields::bit(reg, 0); }

}  // namespace vyri2c

// Monitor window, accumulation count and result decoders of the VYR58640B.
#include "vyr_fields.hpp"
#include "vyri2c/chips/vyr58640b.hpp"

namespace vyri2c {

// The longer window comes first: code 0 is 233 and code 1 is 116, so the table must not be sorted.
const List& VYR58640B::APM_WINDOW_LIST() const {
    static const List table{233, 116};
    return table;
}

// The range is checked on the given value: adding or taking one first overflows at the 64-bit ends.
Value VYR58640B::APMACC_setter(const Value& apm_count) {
    // The register holds the count less one, which lets 256 fit a byte: 1 is stored as 0 and 256
    // as 255. APMACC_to_apm_count adds the one back.
    require(apm_count.is_int() && apm_count.as_int() >= 1 && apm_count.as_int() <= 256);
    return apm_count.as_int() - 1;
}

Value VYR58640B::APMACC_to_apm_count(const Value& reg) {
    fields::require_byte(reg);
    return reg.as_int() + 1;
}

Value VYR58640B::APMxSRCx_to_counter_data(const Value& reg0, const Value& reg1,
                                          const Value& reg2) const {
    require(is_8bit_register(List{reg0, reg1, reg2}));
    // A 23-bit little-endian counter; the top bit of reg2 is masked off. The bytes 0x34, 0x12,
    // 0x81 give 0x011234, that is 70196.
    return ((reg2.as_int() & 0x7F) << 16) + (reg1.as_int() << 8) + reg0.as_int();
}

Value VYR58640B::APMxBUCK_to_counter_data(const Value& reg0, const Value& reg1,
                                          const Value& reg2) const {
    return APMxSRCx_to_counter_data(reg0, reg1, reg2);
}

Value VYR58640B::APMxSRCx_to_power_data(const Value& reg0, const Value& reg1,
                                        const Value& reg2) const {
    require(is_8bit_register(List{reg0, reg1, reg2}));
    // The 24 bits are a small floating-point format: the low 19 are the mantissa and the top five
    // of reg2 the exponent. The bytes 0x01, 0x00, 0x12 give mantissa 131073 and exponent 2, so
    // 524292.
    std::int64_t mantissa = ((reg2.as_int() & 7) << 16) + (reg1.as_int() << 8) + reg0.as_int();
    std::int64_t exponent = (reg2.as_int() & 0xF8) >> 3;
    // At most 19 bits shifted by 31, so the result stays below 2^50 and cannot overflow 64 bits.
    return mantissa << exponent;
}

Value VYR58640B::APMxBUCK_to_power_data(const Value& reg0, const Value& reg1,
                                        const Value& reg2) const {
    return APMxSRCx_to_power_data(reg0, reg1, reg2);
}

Value VYR58640B::APMxCH5V_to_counter_data(const Value& reg0, const Value& reg1) const {
    require(is_8bit_register(List{reg0, reg1}));
    return (reg1.as_int() << 8) + reg0.as_int();
}

Value VYR58640B::APMxCH5V_to_charge_time_ms(const Value& reg0, const Value& reg1) const {
    auto counter = APMxCH5V_to_counter_data(reg0, reg1).as_int();
    // The counter counts from zero, hence the added one: counter 0 gives 8 / 4.4, about 1.82 ms,
    // and counter 10 gives about 20 ms.
    return static_cast<double>(8 * (counter + 1)) / 4.4;
}

Value VYR58640B::APMxCH5V_to_energy_J(const Value& reg0, const Value& reg1, const Value& i5vcc,
                                      const Value& vsto) const {
    require(i5vcc.is_number() && vsto.is_number());
    double charge_time = APMxCH5V_to_charge_time_ms(reg0, reg1).as_float();
    return i5vcc.as_number() * charge_time * 1000.0 * vsto.as_number();
}

}  // namespace vyri2c

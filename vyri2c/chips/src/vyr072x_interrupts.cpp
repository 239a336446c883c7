// Interrupt enables and flags, status flags and monitor error flags of the family base.
#include "vyr_fields.hpp"
#include "vyri2c/chips/vyr072x.hpp"

namespace vyri2c {

// Builds two register values in which bit i is set when the name at index i of the matching table
// is wanted. A wanted name at index 3 of enables0 alone gives [8, 0], and an empty en_list gives
// [0, 0].
Value VYR072x::IRQENx_setter_base(const Value& enables0, const Value& enables1,
                                  const Value& en_list) {
    const List& names0 = enables0.as_list();
    const List& names1 = enables1.as_list();
    const List& wanted = en_list.as_list();
    // One name per register bit: the loop below indexes both tables from 0 to 7.
    require(names0.size() == 8 && names1.size() == 8);
    // Unknown names must be refused here, because the loop below walks the tables and would
    // silently skip them.
    for (const auto& name : wanted)
        require(index_of(names0, name) >= 0 || index_of(names1, name) >= 0);
    std::int64_t first = 0;
    std::int64_t second = 0;
    // Walking the tables instead of the wanted names makes order and duplicates in en_list
    // irrelevant.
    for (int i = 0; i < 8; ++i) {
        if (index_of(wanted, names0[static_cast<std::size_t>(i)]) >= 0)
            first |= std::int64_t{1} << i;
        if (index_of(wanted, names1[static_cast<std::size_t>(i)]) >= 0)
            second |= std::int64_t{1} << i;
    }
    return List{first, second};
}

// The bit numbers must agree with the indexes of the names given to IRQENx_setter_base, or
// encoding and decoding would disagree. Bit 7 of IRQEN0 has no decoder in this class.
Value VYR072x::IRQEN0_to_irq_i2c_ready_enable(const Value& reg) { return fields::bit(reg, 0); }
Value VYR072x::IRQEN0_to_irq_vovdis_enable(const Value& reg) { return fields::bit(reg, 1); }
Value VYR072x::IRQEN0_to_irq_vchrdy_enable(const Value& reg) { return fields::bit(reg, 2); }
Value VYR072x::IRQEN0_to_irq_vovch_enable(const Value& reg) { return fields::bit(reg, 3); }
Value VYR072x::IRQEN0_to_irq_srclow_enable(const Value& reg) { return fields::bit(reg, 4); }
Value VYR072x::IRQEN0_to_irq_temperature_charge_enable(const Value& reg) {
    return fields::bit(reg, 5);
}
Value VYR072x::IRQEN0_to_irq_temperature_discharge_enable(const Value& reg) {
    return fields::bit(reg, 6);
}
// These decoders cover bits 4 to 7 only. A value of 0x50 has bits 4 and 6 set, so storage done and
// monitor done are enabled and the other two are not.
Value VYR072x::IRQEN1_to_irq_sto_done_enable(const Value& reg) { return fields::bit(reg, 4); }
Value VYR072x::IRQEN1_to_irq_temperature_done_enable(const Value& reg) {
    return fields::bit(reg, 5);
}
Value VYR072x::IRQEN1_to_irq_apm_done_enable(const Value& reg) { return fields::bit(reg, 6); }
Value VYR072x::IRQEN1_to_irq_apm_error_enable(const Value& reg) { return fields::bit(reg, 7); }

// A flag sits at the bit of its enable, so each flag decoder reads through the enable decoder.
Value VYR072x::IRQFLG0_to_irq_i2c_ready_flag(const Value& reg) const {
    return IRQEN0_to_irq_i2c_ready_enable(reg);
}
// The enable decoders are static, so a derived class that declares one of the same name only hides
// it; the flag decoders here keep calling the VYR072x version. Such a chip has to override the
// flag decoder as well.
Value VYR072x::IRQFLG0_to_irq_vovdis_flag(const Value& reg) const {
    return IRQEN0_to_irq_vovdis_enable(reg);
}
Value VYR072x::IRQFLG0_to_irq_vchrdy_flag(const Value& reg) const {
    return IRQEN0_to_irq_vchrdy_enable(reg);
}
Value VYR072x::IRQFLG0_to_irq_vovch_flag(const Value& reg) const {
    return IRQEN0_to_irq_vovch_enable(reg);
}
Value VYR072x::IRQFLG0_to_irq_srclow_flag(const Value& reg) const {
    return IRQEN0_to_irq_srclow_enable(reg);
}
Value VYR072x::IRQFLG0_to_irq_temperature_charge_flag(const Value& reg) const {
    return IRQEN0_to_irq_temperature_charge_enable(reg);
}
Value VYR072x::IRQFLG0_to_irq_temperature_discharge_flag(const Value& reg) const {
    return IRQEN0_to_irq_temperature_discharge_enable(reg);
}
Value VYR072x::IRQFLG1_to_irq_sto_done_flag(const Value& reg) const {
    return IRQEN1_to_irq_sto_done_enable(reg);
}
Value VYR072x::IRQFLG1_to_irq_temperature_done_flag(const Value& reg) const {
    return IRQEN1_to_irq_temperature_done_enable(reg);
}
Value VYR072x::IRQFLG1_to_irq_apm_done_flag(const Value& reg) const {
    return IRQEN1_to_irq_apm_done_enable(reg);
}
Value VYR072x::IRQFLG1_to_irq_apm_error_flag(const Value& reg) const {
    return IRQEN1_to_irq_apm_error_enable(reg);
}

namespace {

// The byte check runs before the bit is read, so a value outside 0..255 is refused even if bit k
// itself could be read.
Value status_bit(const Value& reg, int k) {
    fields::require_byte(reg);
    return fields::bit(reg, k);
}

// Reads a field one bit wide instead of using fields::bit, because the error flags are given as
// the integers 0 or 1 and not as truth values.
Value error_bit(const Value& reg, int k) {
    fields::require_byte(reg);
    return fields::field(reg, k, 1);
}

}  // namespace

// For STATUS0 = 0x12, bits 1 and 4 are set: charge ready and source 2 low are true, the rest
// false.
Value VYR072x::STATUS0_to_overdischarge(const Value& reg) { return status_bit(reg, 0); }
Value VYR072x::STATUS0_to_charge_ready(const Value& reg) { return status_bit(reg, 1); }
Value VYR072x::STATUS0_to_overcharge(const Value& reg) { return status_bit(reg, 2); }
Value VYR072x::STATUS0_to_src1low(const Value& reg) { return status_bit(reg, 3); }
Value VYR072x::STATUS0_to_src2low(const Value& reg) { return status_bit(reg, 4); }
// Charge limits take bits 0 and 1, discharge limits bits 2 and 3, with cold below hot in each
// pair.
Value VYR072x::STATUS1_to_temperature_cold_charge(const Value& reg) { return status_bit(reg, 0); }
Value VYR072x::STATUS1_to_temperature_hot_charge(const Value& reg) { return status_bit(reg, 1); }
Value VYR072x::STATUS1_to_temperature_cold_discharge(const Value& reg) {
    return status_bit(reg, 2);
}
Value VYR072x::STATUS1_to_temperature_hot_discharge(const Value& reg) { return status_bit(reg, 3); }

// Each channel has two adjacent bits, overflow below invalid, in the order source 1, source 2,
// load. A value of 0x21 thus reports a source 1 overflow and an invalid load result.
Value VYR072x::APMERR_to_src1_overflow(const Value& reg) const { return error_bit(reg, 0); }
Value VYR072x::APMERR_to_src1_invalid(const Value& reg) const { return error_bit(reg, 1); }
Value VYR072x::APMERR_to_src2_overflow(const Value& reg) const { return error_bit(reg, 2); }
Value VYR072x::APMERR_to_src2_invalid(const Value& reg) const { return error_bit(reg, 3); }
Value VYR072x::APMERR_to_load_overflow(const Value& reg) const { return error_bit(reg, 4); }
Value VYR072x::APMERR_to_load_invalid(const Value& reg) const { return error_bit(reg, 5); }

}  // namespace vyri2c

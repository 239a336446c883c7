// MPPT interrupt enables and flags of the two sources.
#include "vyr_fields.hpp"
#include "vyri2c/chips/vyr58640x.hpp"

namespace vyri2c {

// Bits 0 to 3 of IRQEN1 hold start and done of source 1, then start and done of source 2. They
// follow the order of enables1 in VYR58640B::IRQENx_setter, so both must change together.
Value VYR58640x::IRQEN1_to_irq_src1_mppt_start_enable(const Value& reg) {
    return fields::bit(reg, 0);
}
Value VYR58640x::IRQEN1_to_irq_src1_mppt_done_enable(const Value& reg) {
    return fields::bit(reg, 1);
}
Value VYR58640x::IRQEN1_to_irq_src2_mppt_start_enable(const Value& reg) {
    return fields::bit(reg, 2);
}
Value VYR58640x::IRQEN1_to_irq_src2_mppt_done_enable(const Value& reg) {
    return fields::bit(reg, 3);
}

// The flag register has the same layout as the enable register, so each flag decoder calls its
// enable counterpart; moving a bit there moves it here too.
Value VYR58640x::IRQFLG1_to_irq_src1_mppt_start_flag(const Value& reg) const {
    return IRQEN1_to_irq_src1_mppt_start_enable(reg);
}
Value VYR58640x::IRQFLG1_to_irq_src1_mppt_done_flag(const Value& reg) const {
    return IRQEN1_to_irq_src1_mppt_done_enable(reg);
}
Value VYR58640x::IRQFLG1_to_irq_src2_mppt_start_flag(const Value& reg) const {
    return IRQEN1_to_irq_src2_mppt_start_enable(reg);
}
Value VYR58640x::IRQFLG1_to_irq_src2_mppt_done_flag(const Value& reg) const {
    return IRQEN1_to_irq_src2_mppt_done_enable(reg);
}

}  // namespace vyri2c

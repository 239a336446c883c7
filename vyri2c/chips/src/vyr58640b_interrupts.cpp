// Interrupt names of the VYR58640B and its 5 V charger interrupt, status and error flags.
#include "vyr_fields.hpp"
#include "vyri2c/chips/vyr58640b.hpp"

namespace vyri2c {

Value VYR58640B::IRQENx_setter(const Value& en_list) {
    // The order of the names matters: CHG5VCONN stands at position 7, the bit read by
    // IRQEN0_to_irq_5v_charger_connected, and the first four names of enables1 stand at the bits
    // read by the IRQEN1 decoders of VYR58640x.
    static const Value enables0 =
        List{"I2CRDY", "VOVDIS", "VCHRDY", "VOVCH", "SRCLOW", "TEMPCH", "TEMPDIS", "CHG5VCONN"};
    static const Value enables1 =
        List{"SRC1MPPTSTART", "SRC1MPPTDONE", "SRC2MPPTSTART", "SRC2MPPTDONE",
             "STODONE",       "TEMPDONE",     "APMDONE",       "APMERR"};
    return IRQENx_setter_base(enables0, enables1, en_list);
}

Value VYR58640B::IRQEN0_to_irq_5v_charger_connected(const Value& reg) {
    return fields::bit(reg, 7);
}

Value VYR58640B::IRQFLG0_to_irq_5v_charger_connected(const Value& reg) const {
    return IRQEN0_to_irq_5v_charger_connected(reg);
}

Value VYR58640B::STATUS0_to_5v_charger_connected(const Value& reg) {
    fields::require_byte(reg);
    return fields::bit(reg, 5);
}

Value VYR58640B::APMERR_to_5V_charger_current_limited(const Value& reg) const {
    fields::require_byte(reg);
    // The result is the integer 0 or 1, not a truth value as from fields::bit: 0x40 gives 1.
    return fields::field(reg, 6, 1);
}

}  // namespace vyri2c

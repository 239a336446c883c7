// Interrupt, status and monitor error codecs, by name.
#include "operation_binding.hpp"

namespace vyri2c {

// Pairs each public name with a member of the chip class. op deduces the member's signature and
// compares its parameter count with the number of names, so a codec that gains or loses a
// parameter must have its names changed here too; otherwise building the table throws
// AssertionError. Deduction also needs each member to be a single function, as the address of an
// overloaded one would not compile. The public name can differ from the member: "_IRQENx_setter"
// calls IRQENx_setter_base. The order of entries carries no meaning, because operations() sorts
// them by name afterwards.
std::vector<Operation> interrupts_operations() {
    using binding::op;
    using C = VYR58641B;
    // This deduces to an initializer_list of C strings whose array lives until the function
    // returns. Sharing it among the decoders is fine because op copies the names into Param
    // strings before that. It suits members with exactly one parameter: used for one with two, op
    // would throw with a text ending in "names 1 parameters for 2 arguments". The name is also
    // part of the calling interface, since a caller may pass reg=5 instead of a positional 5, and
    // both arrive at the member as a[0]. Renaming it here would make such named calls fail with
    // UsageError for these decoders.
    const auto reg = {"reg"};
    return {
        op("IRQENx_setter", {"en_list"}, &C::IRQENx_setter),
        op("_IRQENx_setter", {"enables0", "enables1", "en_list"}, &C::IRQENx_setter_base),
        op("IRQEN0_to_irq_i2c_ready_enable", reg, &C::IRQEN0_to_irq_i2c_ready_enable),
        op("IRQEN0_to_irq_vovdis_enable", reg, &C::IRQEN0_to_irq_vovdis_enable),
        op("IRQEN0_to_irq_vchrdy_enable", reg, &C::IRQEN0_to_irq_vchrdy_enable),
        op("IRQEN0_to_irq_vovch_enable", reg, &C::IRQEN0_to_irq_vovch_enable),
        op("IRQEN0_to_irq_srclow_enable", reg, &C::IRQEN0_to_irq_srclow_enable),
        op("IRQEN0_to_irq_temperature_charge_enable", reg,
           &C::IRQEN0_to_irq_temperature_charge_enable),
        op("IRQEN0_to_irq_temperature_discharge_enable", reg,
           &C::IRQEN0_to_irq_temperature_discharge_enable),
        op("IRQEN0_to_irq_5v_charger_connected", reg, &C::IRQEN0_to_irq_5v_charger_connected),
        op("IRQEN1_to_irq_src1_mppt_start_enable", reg, &C::IRQEN1_to_irq_src1_mppt_start_enable),
        op("IRQEN1_to_irq_src1_mppt_done_enable", reg, &C::IRQEN1_to_irq_src1_mppt_done_enable),
        op("IRQEN1_to_irq_src2_mppt_start_enable", reg, &C::IRQEN1_to_irq_src2_mppt_start_enable),
        op("IRQEN1_to_irq_src2_mppt_done_enable", reg, &C::IRQEN1_to_irq_src2_mppt_done_enable),
        op("IRQEN1_to_irq_sto_done_enable", reg, &C::IRQEN1_to_irq_sto_done_enable),
        op("IRQEN1_to_irq_temperature_done_enable", reg, &C::IRQEN1_to_irq_temperature_done_enable),
        op("IRQEN1_to_irq_apm_done_enable", reg, &C::IRQEN1_to_irq_apm_done_enable),
        op("IRQEN1_to_irq_apm_error_enable", reg, &C::IRQEN1_to_irq_apm_error_enable),
        op("IRQFLG0_to_irq_i2c_ready_flag", reg, &C::IRQFLG0_to_irq_i2c_ready_flag),
        op("IRQFLG0_to_irq_vovdis_flag", reg, &C::IRQFLG0_to_irq_vovdis_flag),
        op("IRQFLG0_to_irq_vchrdy_flag", reg, &C::IRQFLG0_to_irq_vchrdy_flag),
        op("IRQFLG0_to_irq_vovch_flag", reg, &C::IRQFLG0_to_irq_vovch_flag),
        op("IRQFLG0_to_irq_srclow_flag", reg, &C::IRQFLG0_to_irq_srclow_flag),
        op("IRQFLG0_to_irq_temperature_charge_flag", reg,
           &C::IRQFLG0_to_irq_temperature_charge_flag),
        op("IRQFLG0_to_irq_temperature_discharge_flag", reg,
           &C::IRQFLG0_to_irq_temperature_discharge_flag),
        op("IRQFLG0_to_irq_5v_charger_connected", reg, &C::IRQFLG0_to_irq_5v_charger_connected),
        op("IRQFLG1_to_irq_src1_mppt_start_flag", reg, &C::IRQFLG1_to_irq_src1_mppt_start_flag),
        op("IRQFLG1_to_irq_src1_mppt_done_flag", reg, &C::IRQFLG1_to_irq_src1_mppt_done_flag),
        op("IRQFLG1_to_irq_src2_mppt_start_flag", reg, &C::IRQFLG1_to_irq_src2_mppt_start_flag),
        op("IRQFLG1_to_irq_src2_mppt_done_flag", reg, &C::IRQFLG1_to_irq_src2_mppt_done_flag),
        op("IRQFLG1_to_irq_sto_done_flag", reg, &C::IRQFLG1_to_irq_sto_done_flag),
        op("IRQFLG1_to_irq_temperature_done_flag", reg, &C::IRQFLG1_to_irq_temperature_done_flag),
        op("IRQFLG1_to_irq_apm_done_flag", reg, &C::IRQFLG1_to_irq_apm_done_flag),
        op("IRQFLG1_to_irq_apm_error_flag", reg, &C::IRQFLG1_to_irq_apm_error_flag),
        op("STATUS0_to_overdischarge", reg, &C::STATUS0_to_overdischarge),
        op("STATUS0_to_charge_ready", reg, &C::STATUS0_to_charge_ready),
        op("STATUS0_to_overcharge", reg, &C::STATUS0_to_overcharge),
        op("STATUS0_to_src1low", reg, &C::STATUS0_to_src1low),
        op("STATUS0_to_src2low", reg, &C::STATUS0_to_src2low),
        op("STATUS0_to_5v_charger_connected", reg, &C::STATUS0_to_5v_charger_connected),
        op("STATUS1_to_temperature_cold_charge", reg, &C::STATUS1_to_temperature_cold_charge),
        op("STATUS1_to_temperature_hot_charge", reg, &C::STATUS1_to_temperature_hot_charge),
        op("STATUS1_to_temperature_cold_discharge", reg, &C::STATUS1_to_temperature_cold_discharge),
        op("STATUS1_to_temperature_hot_discharge", reg, &C::STATUS1_to_temperature_hot_discharge),
        op("APMERR_to_src1_overflow", reg, &C::APMERR_to_src1_overflow),
        op("APMERR_to_src1_invalid", reg, &C::APMERR_to_src1_invalid),
        op("APMERR_to_src2_overflow", reg, &C::APMERR_to_src2_overflow),
        op("APMERR_to_src2_invalid", reg, &C::APMERR_to_src2_invalid),
        op("APMERR_to_load_overflow", reg, &C::APMERR_to_load_overflow),
        op("APMERR_to_load_invalid", reg, &C::APMERR_to_load_invalid),
        op("APMERR_to_5V_charger_current_limited", reg, &C::APMERR_to_5V_charger_current_limited),
    };
}

}  // namespace vyri2c

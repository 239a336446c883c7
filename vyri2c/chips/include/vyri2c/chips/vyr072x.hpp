// The VYR072x family base: registers common to the family with their tables and codecs.
#pragma once

#include "vyri2c/chips/thermistor.hpp"
#include "vyri2c/chips/vyrxxxxx.hpp"

namespace vyri2c {

class VYR072x : public VYRxxxxx {
public:
    static const VYR072x& get();
    const RegisterSet& REG() const override;

    // Storage thresholds and buck timing (volts, by register code).
    virtual const List& VOVDIS_LIST() const;
    virtual const List& VOVCH_LIST() const;
    // Empty in the family base; chips with a charge-ready threshold fill it.
    virtual const List& VCHRDY_LIST() const;
    virtual const List& BUCKCFG_TMULT_LIST() const;

    virtual Value VOVDIS_setter(const Value& voltage) const;
    virtual Value VOVDIS_to_voltage(const Value& reg) const;
    virtual Value VCHRDY_setter(const Value& voltage) const;
    virtual Value VCHRDY_to_voltage(const Value& reg) const;
    virtual Value VOVCH_setter(const Value& voltage) const;
    virtual Value VOVCH_to_voltage(const Value& reg) const;
    static Value STO_to_voltage(const Value& reg);

    // Source low thresholds and measured source voltages.
    virtual const List& SRCLOW_THRESHOLD_LIST() const;
    // Empty in the family base: only two-source chips measure their sources.
    virtual const List& SRCx_VALUE_LIST() const;
    // ValueError "The register value is not within the authorized values" for a code without a level.
    virtual Value SRCx_to_voltage(const Value& reg) const;

    // Thermistor thresholds: degrees Celsius <-> divider code, through the divider model.
    static Value TEMPPROTECT_setter(const Value& en);
    static Value TEMPPROTECT_to_enable(const Value& reg);
    // Registered as "_TEMPxxxxxx_setter".
    static Value TEMPxxxxxx_setter_base(const Value& temp, const Thermistor& model);
    static Value TEMP_to_temperature(const Value& reg, const Thermistor& model);
    virtual Value TEMPCOLDCH_setter(const Value& temp, const Thermistor& model) const;
    virtual Value TEMPHOTCH_setter(const Value& temp, const Thermistor& model) const;
    virtual Value TEMPCOLDDIS_setter(const Value& temp, const Thermistor& model) const;
    virtual Value TEMPHOTDIS_setter(const Value& temp, const Thermistor& model) const;
    virtual Value TEMPCOLDCH_to_temperature(const Value& reg, const Thermistor& model) const;
    virtual Value TEMPHOTCH_to_temperature(const Value& reg, const Thermistor& model) const;
    virtual Value TEMPCOLDDIS_to_temperature(const Value& reg, const Thermistor& model) const;
    virtual Value TEMPHOTDIS_to_temperature(const Value& reg, const Thermistor& model) const;

    // Interrupt enables: [first register, second register] from the names to enable.
    // Registered as "_IRQENx_setter".
    static Value IRQENx_setter_base(const Value& enables0, const Value& enables1,
                                    const Value& en_list);
    static Value IRQEN0_to_irq_i2c_ready_enable(const Value& reg);
    static Value IRQEN0_to_irq_vovdis_enable(const Value& reg);
    static Value IRQEN0_to_irq_vchrdy_enable(const Value& reg);
    static Value IRQEN0_to_irq_vovch_enable(const Value& reg);
    static Value IRQEN0_to_irq_srclow_enable(const Value& reg);
    static Value IRQEN0_to_irq_temperature_charge_enable(const Value& reg);
    static Value IRQEN0_to_irq_temperature_discharge_enable(const Value& reg);
    static Value IRQEN1_to_irq_sto_done_enable(const Value& reg);
    static Value IRQEN1_to_irq_temperature_done_enable(const Value& reg);
    static Value IRQEN1_to_irq_apm_done_enable(const Value& reg);
    static Value IRQEN1_to_irq_apm_error_enable(const Value& reg);
    virtual Value IRQFLG0_to_irq_i2c_ready_flag(const Value& reg) const;
    virtual Value IRQFLG0_to_irq_vovdis_flag(const Value& reg) const;
    virtual Value IRQFLG0_to_irq_vchrdy_flag(const Value& reg) const;
    virtual Value IRQFLG0_to_irq_vovch_flag(const Value& reg) const;
    virtual Value IRQFLG0_to_irq_srclow_flag(const Value& reg) const;
    virtual Value IRQFLG0_to_irq_temperature_charge_flag(const Value& reg) const;
    virtual Value IRQFLG0_to_irq_temperature_discharge_flag(const Value& reg) const;
    virtual Value IRQFLG1_to_irq_sto_done_flag(const Value& reg) const;
    virtual Value IRQFLG1_to_irq_temperature_done_flag(const Value& reg) const;
    virtual Value IRQFLG1_to_irq_apm_done_flag(const Value& reg) const;
    virtual Value IRQFLG1_to_irq_apm_error_flag(const Value& reg) const;

    // Status flags (truth values; the register value must be an integer within 0..255).
    static Value STATUS0_to_overdischarge(const Value& reg);
    static Value STATUS0_to_charge_ready(const Value& reg);
    static Value STATUS0_to_overcharge(const Value& reg);
    static Value STATUS0_to_src1low(const Value& reg);
    static Value STATUS0_to_src2low(const Value& reg);
    static Value STATUS1_to_temperature_cold_charge(const Value& reg);
    static Value STATUS1_to_temperature_hot_charge(const Value& reg);
    static Value STATUS1_to_temperature_cold_discharge(const Value& reg);
    static Value STATUS1_to_temperature_hot_discharge(const Value& reg);

    // Monitor error flags, as the integers 0 or 1.
    virtual Value APMERR_to_src1_overflow(const Value& reg) const;
    virtual Value APMERR_to_src1_invalid(const Value& reg) const;
    virtual Value APMERR_to_src2_overflow(const Value& reg) const;
    virtual Value APMERR_to_src2_invalid(const Value& reg) const;
    virtual Value APMERR_to_load_overflow(const Value& reg) const;
    virtual Value APMERR_to_load_invalid(const Value& reg) const;

    // Average power monitor.
    virtual const List& APM_MODE_LIST() const;
    // Empty in the family base; chips with a monitor window fill it.
    virtual const List& APM_WINDOW_LIST() const;
    // Charging current of the 5 V input (mA) assumed below the overdischarge threshold.
    virtual double I5V_OVDIS_CC_mA() const { return 6.75; }
    static Value APM_to_load_apm_en(const Value& reg);

protected:
    VYR072x() = default;
};

}  // namespace vyri2c

// The VYR58640B: 5 V charger, monitor accumulation, part number.
#pragma once

#include <string>

#include "vyri2c/chips/vyr58640x.hpp"

namespace vyri2c {

class VYR58640B : public VYR58640x {
public:
    static const VYR58640B& get();
    int I2C_ADDR() const override { return 65; }
    std::string NAME_STR() const override { return "VYR58640B"; }
    const RegisterSet& REG() const override;

    // "VYR" + the part-number digits PN4..PN0 + "B"; arguments are PN0..PN4.
    virtual std::string PNx_to_VYR_name(const Value& pn0, const Value& pn1, const Value& pn2,
                                        const Value& pn3, const Value& pn4) const;

    const List& VCHRDY_LIST() const override;
    const List& APM_WINDOW_LIST() const override;
    virtual const List& CHG5V_THRESH_LIST() const;

    // [IRQEN0, IRQEN1] from interrupt names such as "APMDONE"; names compare exactly.
    static Value IRQENx_setter(const Value& en_list);
    static Value IRQEN0_to_irq_5v_charger_connected(const Value& reg);
    virtual Value IRQFLG0_to_irq_5v_charger_connected(const Value& reg) const;
    static Value STATUS0_to_5v_charger_connected(const Value& reg);
    virtual Value APMERR_to_5V_charger_current_limited(const Value& reg) const;

    // Monitor accumulation count and results; result bytes are given lowest address first.
    static Value APMACC_setter(const Value& apm_count);
    static Value APMACC_to_apm_count(const Value& reg);
    virtual Value APMxSRCx_to_counter_data(const Value& reg0, const Value& reg1,
                                           const Value& reg2) const;
    virtual Value APMxBUCK_to_counter_data(const Value& reg0, const Value& reg1,
                                           const Value& reg2) const;
    // mantissa << exponent, exact in 64 bits.
    virtual Value APMxSRCx_to_power_data(const Value& reg0, const Value& reg1,
                                         const Value& reg2) const;
    virtual Value APMxBUCK_to_power_data(const Value& reg0, const Value& reg1,
                                         const Value& reg2) const;
    virtual Value APMxCH5V_to_counter_data(const Value& reg0, const Value& reg1) const;
    virtual Value APMxCH5V_to_charge_time_ms(const Value& reg0, const Value& reg1) const;
    virtual Value APMxCH5V_to_energy_J(const Value& reg0, const Value& reg1, const Value& i5vcc,
                                       const Value& vsto) const;

    // 5 V charger configuration.
    virtual Value CHG5V_setter(const Value& en, const Value& cven, const Value& thresh) const;
    virtual Value CHG5V_to_threshold(const Value& reg) const;
    virtual Value CHG5V_to_constant_voltage_enable(const Value& reg) const;
    virtual Value CHG5V_to_charger_enable(const Value& reg) const;

protected:
    VYR58640B() = default;
};

}  // namespace vyri2c

// The two-source family base: source regulation, boosts, per-source monitor and measurements.
#pragma once

#include "vyri2c/chips/vyr072x.hpp"

namespace vyri2c {

// Adds the operations for two sources to VYR072x. Virtual operations see the tables of the chip
// they are invoked on, so overriding a table in a derived chip can change inherited results. The
// static decoders have no chip object and cannot consult such tables.
class VYR58640x : public VYR072x {
public:
    static const VYR58640x& get();
    const RegisterSet& REG() const override;

    // Source regulation, MPPT and boost tables.
    virtual const List& SRCxREGU0_MODE_LIST() const;
    virtual const List& SRCxREGUx_MPPT_RATIO_LIST() const;
    // The two sources have separate virtual tables, so a derived chip can override the ratios of
    // one and leave the other's alone.
    virtual const List& SRC1REGUx_MPPT_RATIO_LIST() const;
    virtual const List& SRC2REGUx_MPPT_RATIO_LIST() const;
    virtual const List& SRCxREGUx_MPPT_PERIOD_LIST() const;
    virtual const List& SRCxREGUx_MPPT_WAIT_LIST() const;
    virtual const List& BSTxCFG_TMULT_LIST() const;
    // Volts by 8-bit level code.
    virtual const List& SRCxREGUx_LVL_LIST() const;
    // Read by the inherited SRCx_to_voltage, which accepts codes up to 185. The table therefore
    // needs at least 186 entries, or accepted codes fail the index check in LUT_index_to_value.
    const List& SRCx_VALUE_LIST() const override;

    // The regulation encoders give [SRCxREGU0, SRCxREGU1].
    // AssertionError "The SRC level specified in the Yaml file is out of range" outside the table.
    virtual Value SRCxREGUx_LVL_setter(const Value& level) const;
    // One call yields both registers, so changing a single setting still requires passing all
    // three.
    virtual Value SRCxREGUx_MPPT_setter(const Value& ratio, const Value& period,
                                        const Value& duration) const;
    virtual Value SRC1REGUx_MPPT_setter(const Value& ratio, const Value& period,
                                        const Value& duration) const;
    virtual Value SRC2REGUx_MPPT_setter(const Value& ratio, const Value& period,
                                        const Value& duration) const;
    virtual Value SRCxREGU0_to_vreg_mode(const Value& reg) const;
    // The level takes the pair of registers, so read both before decoding. Mode and ratio take
    // SRCxREGU0 alone, wait and period SRCxREGU1 alone.
    virtual Value SRCxREGUx_to_src_level(const Value& reg0, const Value& reg1) const;
    virtual Value SRCxREGU0_to_mppt_ratio(const Value& reg) const;
    virtual Value SRC1REGU0_to_mppt_ratio(const Value& reg) const;
    virtual Value SRC2REGU0_to_mppt_ratio(const Value& reg) const;
    virtual Value SRCxREGU1_to_mppt_wait(const Value& reg) const;
    virtual Value SRCxREGU1_to_mppt_period(const Value& reg) const;

    // The default 0.113 is the first entry of the base SRCLOW_THRESHOLD_LIST. Default arguments
    // follow the static type of the call, so an override should repeat the same ones.
    virtual Value SRCLOW_setter(const Value& thres_src1 = Value(0.113),
                                const Value& thres_src2 = Value(0.113)) const;
    virtual Value SRCLOW_to_src1_srclow_threshold(const Value& reg) const;
    virtual Value SRCLOW_to_src2_srclow_threshold(const Value& reg) const;

    virtual Value BSTxCFG_setter(const Value& en, const Value& hpen, const Value& icfg) const;
    static Value BSTxCFG_to_boost_enable(const Value& reg);
    static Value BSTxCFG_to_hp_enable(const Value& reg);
    virtual Value BSTxCFG_to_timing_mult(const Value& reg) const;

    // MPPT interrupts of the two sources.
    static Value IRQEN1_to_irq_src1_mppt_start_enable(const Value& reg);
    static Value IRQEN1_to_irq_src1_mppt_done_enable(const Value& reg);
    static Value IRQEN1_to_irq_src2_mppt_start_enable(const Value& reg);
    static Value IRQEN1_to_irq_src2_mppt_done_enable(const Value& reg);
    // Flags are virtual and enables static, the same split as in VYR072x.
    virtual Value IRQFLG1_to_irq_src1_mppt_start_flag(const Value& reg) const;
    virtual Value IRQFLG1_to_irq_src1_mppt_done_flag(const Value& reg) const;
    virtual Value IRQFLG1_to_irq_src2_mppt_start_flag(const Value& reg) const;
    virtual Value IRQFLG1_to_irq_src2_mppt_done_flag(const Value& reg) const;

    // These accompany APM_to_load_apm_en of the base, which reads bit 2 of its argument.
    static Value APM_to_src1_apm_en(const Value& reg);
    static Value APM_to_src2_apm_en(const Value& reg);

protected:
    // Protected, so an instance arises only in get() or as the base of a derived chip. The root
    // class deletes copying; callers hold references.
    VYR58640x() = default;
};

}  // namespace vyri2c

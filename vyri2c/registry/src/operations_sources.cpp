// Source regulation, MPPT, source-low, boost and source-voltage codecs, by name.
#include "operation_binding.hpp"

namespace vyri2c {

// Entries made with op need every argument from the caller. SRCLOW_setter goes through op_with
// instead, as op cannot carry defaults: called without arguments it receives [0.113, 0.113], and
// with just thres_src2=0.2 it receives [0.113, 0.2].
std::vector<Operation> sources_operations() {
    using binding::op;
    using binding::op_with;
    using C = VYR58641B;
    // Shared by the generic setter and the two per-source ones, so the three accept the same named
    // arguments; a parameter added to one of them needs its own list.
    const auto mppt = {"ratio", "period", "duration"};
    return {
        op("SRCxREGUx_LVL_setter", {"level"}, &C::SRCxREGUx_LVL_setter),
        op("SRCxREGUx_MPPT_setter", mppt, &C::SRCxREGUx_MPPT_setter),
        op("SRC1REGUx_MPPT_setter", mppt, &C::SRC1REGUx_MPPT_setter),
        op("SRC2REGUx_MPPT_setter", mppt, &C::SRC2REGUx_MPPT_setter),
        op("SRCxREGU0_to_vreg_mode", {"reg"}, &C::SRCxREGU0_to_vreg_mode),
        op("SRCxREGUx_to_src_level", {"reg0", "reg1"}, &C::SRCxREGUx_to_src_level),
        op("SRCxREGU0_to_mppt_ratio", {"reg"}, &C::SRCxREGU0_to_mppt_ratio),
        op("SRC1REGU0_to_mppt_ratio", {"reg"}, &C::SRC1REGU0_to_mppt_ratio),
        op("SRC2REGU0_to_mppt_ratio", {"reg"}, &C::SRC2REGU0_to_mppt_ratio),
        op("SRCxREGU1_to_mppt_wait", {"reg"}, &C::SRCxREGU1_to_mppt_wait),
        op("SRCxREGU1_to_mppt_period", {"reg"}, &C::SRCxREGU1_to_mppt_period),
        op_with("SRCLOW_setter", {{"thres_src1", Value(0.113)}, {"thres_src2", Value(0.113)}},
                &C::SRCLOW_setter),
        op("SRCLOW_to_src1_srclow_threshold", {"reg"}, &C::SRCLOW_to_src1_srclow_threshold),
        op("SRCLOW_to_src2_srclow_threshold", {"reg"}, &C::SRCLOW_to_src2_srclow_threshold),
        op("BSTxCFG_setter", {"en", "hpen", "icfg"}, &C::BSTxCFG_setter),
        op("BSTxCFG_to_boost_enable", {"reg"}, &C::BSTxCFG_to_boost_enable),
        op("BSTxCFG_to_hp_enable", {"reg"}, &C::BSTxCFG_to_hp_enable),
        op("BSTxCFG_to_timing_mult", {"reg"}, &C::BSTxCFG_to_timing_mult),
        op("SRCx_to_voltage", {"reg"}, &C::SRCx_to_voltage),
    };
}

}  // namespace vyri2c

// Source regulation, MPPT, source-low, boosts and source voltages of the VYR58641B.
#include "chip_cases.hpp"
#include "vyri2c/chips/vyr58641b.hpp"

using namespace chip_cases;
using vyri2c::VYR072x;
using vyri2c::VYR58641B;

namespace {

// The failure rows compare these texts character for character, so a change of wording in the chip
// code must be made here too.
const char* const LEVEL_OUT_OF_RANGE = "The SRC level specified in the Yaml file is out of range";
const char* const UNAUTHORIZED_CODE = "The register value is not within the authorized values";

}  // namespace

TEST(SourceTables, LevelTableSegmentsRoundHalfUp) {
    const List& levels = VYR58641B::get().SRCxREGUx_LVL_LIST();
    // 256 entries give each code of a byte a level. The table is flat at both ends, 0.0 up to code
    // 12 and 4.455 from code 198, so several codes decode to the same level.
    ASSERT_EQ(levels.size(), 256u);
    // Code 16 is 142.5 mV exactly: half up gives 0.143.
    expect_entries(
        levels, {{0, 0.0},     {12, 0.0},    {13, 0.12},   {14, 0.128},  {15, 0.135},  {16, 0.143},
                 {37, 0.3},    {38, 0.315},  {39, 0.33},   {84, 1.005},  {115, 1.47},  {116, 1.478},
                 {117, 1.5},   {118, 1.522}, {119, 1.545}, {148, 2.194}, {149, 2.227}, {150, 2.273},
                 {151, 2.318}, {198, 4.455}, {199, 4.455}, {255, 4.455}});
}

TEST(SourceTables, SourceVoltageTableSegments) {
    const List& values = VYR58641B::get().SRCx_VALUE_LIST();
    // Codes 0 to 185 have an entry. The 0.0 entries at 58 to 103 and 122 to 158 fill gaps between
    // the valid ranges; SRCx_to_voltage raises for these codes and does not return 0.0. Values
    // need not rise with the code: entry 12 is 0.203 and entry 13 is 0.135.
    ASSERT_EQ(values.size(), 186u);
    expect_entries(
        values, {{0, 0.113},   {6, 0.113},   {7, 0.128},   {12, 0.203},  {13, 0.135},  {14, 0.165},
                 {57, 1.455},  {58, 0.0},    {103, 0.0},   {104, 1.41},  {105, 1.455}, {106, 1.5},
                 {107, 1.545}, {108, 1.59},  {109, 1.634}, {121, 2.172}, {122, 0.0},   {158, 0.0},
                 {159, 2.045}, {160, 2.136}, {185, 4.409}});
}

TEST(SourceTables, SourceVoltageDecoderOfTheFamilyBaseUsesTheInvokingChipsTable) {
    // Calling through a reference to the base type shows that the table is looked up in the actual
    // chip object. The base chip itself fails on the same code 57.
    const VYR072x& as_base = VYR58641B::get();
    EXPECT_EQ(as_base.SRCx_to_voltage(57), Value(1.455));
    EXPECT_THROW(VYR072x::get().SRCx_to_voltage(57), vyri2c::AssertionError);
}

// SRCxREGUx_LVL_setter looks up the nearest level and splits its code over two registers. The low
// three bits go to the first one, shifted left by one, and the rest to the second: code 84 is 10 *
// 8 + 4, so [8, 10]. The decoder ignores bit 0 of the first register, which is the MPPT mode bit.
// At a tie the lower level wins: 0.06 lies midway between 0.0 and 0.12 and gives code 0, while
// 0.061 gives code 13, [10, 1].
TEST(SourceFields, EncodeAndDecode) {
    // In the MPPT pair the first register is the ratio's position times two plus the mode bit: 70
    // is entry 3, so 7. The second is the period's position times eight plus that of the wait: 931
    // and 7.3 give 3 * 8 + 2 = 26. The last ratio, code 7, has a different value for each prefix:
    // 'ZMPP' for SRC1, 100 for SRC2 and 'ZMPPT' for SRCx. SRCLOW packs its two thresholds the same
    // way, source 2 on top: 7 * 8 + 3 = 59.
    expect_results({
        {"SRCxREGUx_LVL_setter", {1.0}, "[8, 10]"},  // nearest 1.005, code 84
        {"SRCxREGUx_LVL_setter", {1}, "[8, 10]"},
        {"SRCxREGUx_LVL_setter", {4.455}, "[12, 24]"},  // first of the repeated entries
        {"SRCxREGUx_LVL_setter", {0.0}, "[0, 0]"},
        {"SRCxREGUx_LVL_setter", {0}, "[0, 0]"},
        {"SRCxREGUx_LVL_setter", {0.05}, "[0, 0]"},
        {"SRCxREGUx_LVL_setter", {0.06}, "[0, 0]"},
        {"SRCxREGUx_LVL_setter", {0.061}, "[10, 1]"},
        {"SRCxREGUx_LVL_setter", {1.4745}, "[8, 14]"},  // code 116
        {"SRCxREGUx_LVL_setter", {1.474}, "[6, 14]"},   // code 115
        {"SRCxREGUx_LVL_setter", {2.2}, "[8, 18]"},     // code 148
        {"SRCxREGUx_to_src_level", {8, 10}, "1.005"},
        {"SRCxREGUx_to_src_level", {12, 24}, "4.455"},
        {"SRCxREGUx_to_src_level", {1, 0}, "0.0"},
        {"SRCxREGUx_to_src_level", {0xFF, 0xFF}, "4.455"},
        {"SRCxREGUx_to_src_level", {6, 14}, "1.47"},
        {"SRC1REGUx_MPPT_setter", {"ZMPP", 233, 15}, "[15, 11]"},
        {"SRC1REGUx_MPPT_setter", {"ZMPP", 233, 15.0}, "[15, 11]"},
        {"SRC2REGUx_MPPT_setter", {100, 116, 1.8}, "[15, 0]"},
        {"SRC2REGUx_MPPT_setter", {100.0, 14895, 465}, "[15, 63]"},
        {"SRCxREGUx_MPPT_setter", {70, 116, 1.8}, "[7, 0]"},
        {"SRCxREGUx_MPPT_setter", {"ZMPPT", 931, 7.3}, "[15, 26]"},
        {"SRCxREGUx_MPPT_setter", {35, 116.0, 1.8}, "[1, 0]"},
        {"SRCxREGU0_to_vreg_mode", {1}, "'MPPT'"},
        {"SRCxREGU0_to_vreg_mode", {0}, "'Constant Voltage'"},
        {"SRCxREGU0_to_vreg_mode", {14}, "'Constant Voltage'"},
        {"SRCxREGU0_to_mppt_ratio", {1}, "35"},
        {"SRCxREGU0_to_mppt_ratio", {7}, "70"},
        {"SRCxREGU0_to_mppt_ratio", {15}, "'ZMPPT'"},
        {"SRC1REGU0_to_mppt_ratio", {15}, "'ZMPP'"},
        {"SRC1REGU0_to_mppt_ratio", {0xF5}, "65"},
        {"SRC2REGU0_to_mppt_ratio", {15}, "100"},
        {"SRCxREGU1_to_mppt_period", {0}, "116"},
        {"SRCxREGU1_to_mppt_period", {11}, "233"},
        {"SRCxREGU1_to_mppt_period", {63}, "14895"},
        {"SRCxREGU1_to_mppt_wait", {0}, "1.8"},
        {"SRCxREGU1_to_mppt_wait", {11}, "15"},
        {"SRCxREGU1_to_mppt_wait", {0xC2}, "7.3"},
        {"SRCLOW_setter", {0.3, 0.6}, "59"},
        {"SRCLOW_setter", {}, "0"},
        {"SRCLOW_setter", {}, "32", {{"thres_src2", 0.36}}},
        {"SRCLOW_setter", {0.6}, "7"},
        {"SRCLOW_to_src1_srclow_threshold", {59}, "0.3"},
        {"SRCLOW_to_src2_srclow_threshold", {59}, "0.6"},
        {"SRCLOW_to_src1_srclow_threshold", {0}, "0.113"},
        {"BSTxCFG_setter", {true, false, 4}, "13"},
        {"BSTxCFG_setter", {true, true, 2}, "7"},
        {"BSTxCFG_setter", {false, false, 16}, "28"},
        {"BSTxCFG_setter", {false, true, 2.0}, "6"},
        {"BSTxCFG_to_boost_enable", {7}, "True"},
        {"BSTxCFG_to_boost_enable", {6}, "False"},
        {"BSTxCFG_to_hp_enable", {2}, "True"},
        {"BSTxCFG_to_hp_enable", {5}, "False"},
        {"BSTxCFG_to_timing_mult", {7}, "2"},
        {"BSTxCFG_to_timing_mult", {28}, "16"},
        {"BSTxCFG_to_timing_mult", {0xE1}, "1"},
        {"SRCx_to_voltage", {0}, "0.113"},
        {"SRCx_to_voltage", {12}, "0.203"},
        {"SRCx_to_voltage", {57}, "1.455"},
        {"SRCx_to_voltage", {104}, "1.41"},
        {"SRCx_to_voltage", {121}, "2.172"},
        {"SRCx_to_voltage", {159}, "2.045"},
        {"SRCx_to_voltage", {185}, "4.409"},
    });
}

TEST(SourceFields, MppRatioListRoundTripsThroughTheSharedList) {
    const auto& chip = VYR58641B::get();
    for (const auto& ratio : chip.SRCxREGUx_MPPT_RATIO_LIST()) {
        // The ratio comes back from the first register, while period and wait share the second, so
        // a field that spilled into its neighbour would show up. The list mixes numbers and the
        // text 'ZMPPT', and both kinds must return unchanged.
        Value regs = chip.SRCxREGUx_MPPT_setter(ratio, 465, 29);
        EXPECT_EQ(chip.SRCxREGU0_to_mppt_ratio(regs.as_list()[0]), ratio);
        EXPECT_EQ(chip.SRCxREGU1_to_mppt_period(regs.as_list()[1]), Value(465));
        EXPECT_EQ(chip.SRCxREGU1_to_mppt_wait(regs.as_list()[1]), Value(29));
    }
}

// Levels beyond 4.455 or below 0.0 are refused, not clamped. MPPT and SRCLOW values must equal a
// list entry: 1.81 is not taken for 1.8, although 15.0 passes for 15. A ratio valid for one prefix
// is refused for another, as with 100 on SRCx.
TEST(SourceFields, Rejections) {
    // The codes for SRCx_to_voltage are the first and last of each gap, the first past the table
    // and -1. They raise ValueError, unlike the other rows.
    expect_failures({
        {"SRCxREGUx_LVL_setter", {4.5}, "AssertionError", LEVEL_OUT_OF_RANGE},
        {"SRCxREGUx_LVL_setter", {-0.001}, "AssertionError", LEVEL_OUT_OF_RANGE},
        {"SRCxREGUx_LVL_setter", {5}, "AssertionError", LEVEL_OUT_OF_RANGE},
        {"SRCxREGUx_LVL_setter", {"1.0"}, "AssertionError", LEVEL_OUT_OF_RANGE},
        {"SRC1REGUx_MPPT_setter", {"ZMPPT", 233, 15}, "AssertionError"},
        {"SRC1REGUx_MPPT_setter", {"zmpp", 233, 15}, "AssertionError"},
        {"SRC2REGUx_MPPT_setter", {"ZMPP", 233, 15}, "AssertionError"},
        {"SRCxREGUx_MPPT_setter", {100, 116, 1.8}, "AssertionError"},
        {"SRCxREGUx_MPPT_setter", {70, 117, 1.8}, "AssertionError"},
        {"SRCxREGUx_MPPT_setter", {70, 116, 1.81}, "AssertionError"},
        {"SRCxREGUx_MPPT_setter", {70, "116", 1.8}, "AssertionError"},
        {"SRCLOW_setter", {0.31, 0.6}, "AssertionError"},
        {"SRCLOW_setter", {0.3, 0.61}, "AssertionError"},
        {"BSTxCFG_setter", {1, false, 4}, "AssertionError"},
        {"BSTxCFG_setter", {true, 0, 4}, "AssertionError"},
        {"BSTxCFG_setter", {true, false, 5}, "AssertionError"},
        {"SRCx_to_voltage", {58}, "ValueError", UNAUTHORIZED_CODE},
        {"SRCx_to_voltage", {103}, "ValueError", UNAUTHORIZED_CODE},
        {"SRCx_to_voltage", {122}, "ValueError", UNAUTHORIZED_CODE},
        {"SRCx_to_voltage", {158}, "ValueError", UNAUTHORIZED_CODE},
        {"SRCx_to_voltage", {186}, "ValueError", UNAUTHORIZED_CODE},
        {"SRCx_to_voltage", {-1}, "ValueError", UNAUTHORIZED_CODE},
    });
}

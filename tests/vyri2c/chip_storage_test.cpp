// Storage thresholds, buck converter and storage voltage of the VYR58641B.
#include "chip_cases.hpp"
#include "vyri2c/chips/vyr58641b.hpp"

using namespace chip_cases;
using vyri2c::VYR072x;
using vyri2c::VYR58641B;

TEST(StorageTables, FormulaTablesRoundHalfUpToThreeDecimals) {
    const auto& chip = VYR58641B::get();
    // One entry for each six-bit code, in steps of 0.01875 from 2.4: entry 6 is 2.4 + 0.1125 =
    // 2.5125 before rounding.
    ASSERT_EQ(chip.VOVDIS_LIST().size(), 64u);
    // 2.5125 and 2.4375 are exact halves: they round up.
    expect_entries(
        chip.VOVDIS_LIST(),
        {{0, 2.4}, {1, 2.419}, {2, 2.438}, {3, 2.456}, {6, 2.513}, {62, 3.563}, {63, 3.581}});
    ASSERT_EQ(chip.VOVCH_LIST().size(), 128u);
    expect_entries(
        chip.VOVCH_LIST(),
        {{0, 2.7}, {1, 2.719}, {2, 2.738}, {58, 3.788}, {99, 4.556}, {100, 4.575}, {101, 4.594}});
    // The top value repeats through code 127, so 27 codes decode to 4.594; the setter picks the
    // first of them, 101.
    for (std::size_t i = 101; i < 128; ++i) EXPECT_EQ(chip.VOVCH_LIST()[i], Value(4.594)) << i;
}

TEST(StorageTables, ChargeReadyTablesAreStoredAsListedAndAgreeWithTheFormulaTables) {
    const auto& chip = VYR58641B::get();
    const List& vchrdy = chip.VCHRDY_LIST();
    ASSERT_EQ(vchrdy.size(), 100u);
    // Cut, not rounded, from entry 66 on.
    expect_entries(
        vchrdy,
        {{0, 2.456}, {5, 2.55}, {51, 3.413}, {65, 3.675}, {66, 3.693}, {70, 3.768}, {99, 4.312}});
    // The charge-ready table starts three steps above the overdischarge one, and i = 60 reaches
    // the last entry there, 63.
    for (std::size_t i = 0; i <= 60; ++i) EXPECT_EQ(vchrdy[i], chip.VOVDIS_LIST()[i + 3]) << i;
    // Entry 13 is 2.7, where the overcharge table begins. The loop must stop at 65: at 66 this
    // table has 3.693, while the rounded one has 3.694.
    for (std::size_t i = 13; i <= 65; ++i) EXPECT_EQ(vchrdy[i], chip.VOVCH_LIST()[i - 13]) << i;
    EXPECT_EQ(chip.VCHRDYBUCK_LIST(), vchrdy);
}

TEST(StorageTables, ChargeReadyTableIsEmptyInTheFamilyBaseAndFoundByLateBinding) {
    EXPECT_TRUE(VYR072x::get().VCHRDY_LIST().empty());
    // With an empty table even a voltage that is valid for the real chip is refused.
    EXPECT_THROW(VYR072x::get().VCHRDY_setter(2.55), vyri2c::AssertionError);
    // The same base-class methods, called on the derived chip, must use that chip's table.
    const VYR072x& as_base = VYR58641B::get();
    EXPECT_EQ(as_base.VCHRDY_setter(2.55), Value(5));
    EXPECT_EQ(as_base.VCHRDY_to_voltage(99), Value(4.312));
}

// Voltage setters return the position of the nearest entry, so 3.694 gives 66, whose value is
// 3.693. BUCKCFG has the voltage's position in the low four bits and the timing's in the three
// above: 1.8 and 8 are both entry 5, so 5 * 16 + 5 = 85. Bit 7 is ignored on reading: 0x8A still
// gives '3.3'. STO_to_voltage multiplies by 0.01875 without rounding, hence 4.78125 for 255.
TEST(StorageFields, EncodeAndDecode) {
    expect_results({
        {"VOVDIS_setter", {2.5}, "5"},  // 2.494 is nearer than 2.513
        {"VOVDIS_setter", {2.4}, "0"},
        {"VOVDIS_setter", {3.581}, "63"},
        {"VOVDIS_setter", {2.4095}, "0"},  // halfway between two entries: the lower wins
        {"VOVDIS_setter", {3.572}, "62"},
        {"VOVDIS_to_voltage", {6}, "2.513"},
        {"VOVDIS_to_voltage", {63}, "3.581"},
        {"VCHRDY_setter", {2.456}, "0"},
        {"VCHRDY_setter", {4.312}, "99"},
        {"VCHRDY_setter", {3.694}, "66"},
        {"VCHRDY_to_voltage", {51}, "3.413"},
        {"VCHRDY_to_voltage", {5}, "2.55"},
        {"VOVCH_setter", {4.594}, "101"},
        {"VOVCH_setter", {4.58}, "100"},
        {"VOVCH_setter", {2.7}, "0"},
        {"VOVCH_to_voltage", {127}, "4.594"},
        {"VOVCH_to_voltage", {58}, "3.788"},
        {"VCHRDYBUCK_setter", {2.55}, "5"},
        {"VCHRDYBUCK_setter", {4.312}, "99"},
        {"VCHRDYBUCK_to_voltage", {5}, "2.55"},
        {"VCHRDYBUCK_to_voltage", {99}, "4.312"},
        {"BUCKCFG_setter", {1.8, 8}, "85"},
        {"BUCKCFG_setter", {"OFF", 1}, "0"},
        {"BUCKCFG_setter", {3.0, 16}, "121"},
        {"BUCKCFG_setter", {3.3, 1}, "10"},
        {"BUCKCFG_setter", {"2.5", 4}, "55"},
        {"BUCKCFG_setter", {0.6, 2}, "17"},
        {"BUCKCFG_to_buck_voltage", {0x30}, "'OFF'"},
        {"BUCKCFG_to_buck_voltage", {0x07}, "'2.5'"},
        {"BUCKCFG_to_buck_voltage", {0x0A}, "'3.3'"},
        {"BUCKCFG_to_buck_voltage", {0x8A}, "'3.3'"},
        {"BUCKCFG_to_buck_voltage", {0x09}, "'3.0'"},
        {"BUCKCFG_to_buck_timing", {0x30}, "4"},
        {"BUCKCFG_to_buck_timing", {0x70}, "16"},
        {"BUCKCFG_to_buck_timing", {0x8F}, "1"},
        {"STO_to_voltage", {0}, "0.0"},
        {"STO_to_voltage", {128}, "2.4"},
        {"STO_to_voltage", {255}, "4.78125"},
        {"STO_to_voltage", {200}, "3.75"},
    });
    // The listed voltages end at code 10, and the five codes left in the field read as 'OFF'
    // without an error.
    for (int reg = 0x0B; reg <= 0x0F; ++reg)
        expect_results({{"BUCKCFG_to_buck_voltage", {reg}, "'OFF'"}});
}

// Nearest-entry lookup applies only between the first and last entry: 2.39 and 3.6 lie just
// outside 2.4 to 3.581 and are refused.
TEST(StorageFields, RejectWithoutClampingOrSubstituting) {
    // A buck voltage may be a float or its exact text, so "2.5" is accepted elsewhere, but "3"
    // fails because the entry reads "3.0". The timing must be an integer: 8.0 fails here, whereas
    // BSTxCFG_setter takes 2.0.
    expect_failures({
        {"VOVDIS_setter", {2.39}, "AssertionError"},
        {"VOVDIS_setter", {3.6}, "AssertionError"},
        {"VOVDIS_setter", {3}, "AssertionError"},  // an integer is not a voltage
        {"VOVDIS_setter", {"2.5"}, "AssertionError"},
        {"VOVDIS_setter", {true}, "AssertionError"},
        {"VOVDIS_to_voltage", {64}, "AssertionError"},
        {"VOVDIS_to_voltage", {-1}, "AssertionError"},
        {"VOVDIS_to_voltage", {5.0}, "AssertionError"},
        {"VCHRDY_setter", {2.45}, "AssertionError"},
        {"VCHRDY_setter", {4.313}, "AssertionError"},
        {"VCHRDY_to_voltage", {100}, "AssertionError"},
        {"VOVCH_setter", {4.6}, "AssertionError"},
        {"VOVCH_setter", {4}, "AssertionError"},
        {"VOVCH_to_voltage", {128}, "AssertionError"},
        {"VCHRDYBUCK_setter", {3}, "AssertionError"},
        {"VCHRDYBUCK_to_voltage", {100}, "AssertionError"},
        {"BUCKCFG_setter", {"3", 1}, "AssertionError"},
        {"BUCKCFG_setter", {3, 1}, "AssertionError"},
        {"BUCKCFG_setter", {"off", 1}, "AssertionError"},
        {"BUCKCFG_setter", {1.7, 1}, "AssertionError"},
        {"BUCKCFG_setter", {1.8, 5}, "AssertionError"},
        {"BUCKCFG_setter", {1.8, 8.0}, "AssertionError"},
        {"BUCKCFG_to_buck_voltage", {256}, "AssertionError"},
        {"BUCKCFG_to_buck_voltage", {-1}, "AssertionError"},
        {"BUCKCFG_to_buck_timing", {256}, "AssertionError"},
        {"STO_to_voltage", {"1"}, "AssertionError"},
    });
}

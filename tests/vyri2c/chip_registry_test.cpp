// The chip operations reached by name, as panel descriptions and the command line reach them.
#include "chip_cases.hpp"

using namespace chip_cases;

TEST(ChipRegistry, DecodersTakeRegisterBytesFollowedByEntryValues) {
    // The read tab passes the register value, then the model entries in panel order.
    expect_results({
        {"TEMPCOLDCH_to_temperature", {80, 3380, 10000, 22000, 298.15}, "25.0"},
        {"APMxSRCx_to_power_data", {0x10, 0x00, 0x18}, "128"},
        {"SRCxREGUx_to_src_level", {8, 10}, "1.005"},
    });
}

TEST(ChipRegistry, ReservedNamesKeepTheirDocumentedSpelling) {
    for (const char* name : {"_IRQENx_setter", "_TEMPxxxxxx_setter"})
        EXPECT_NE(vyri2c::find_operation(name), nullptr) << name;
    for (const char* name : {"IRQENx_setter_base", "TEMPxxxxxx_setter_base"})
        EXPECT_EQ(vyri2c::find_operation(name), nullptr) << name;
}

TEST(ChipRegistry, TextHelperRejectsValuesThatAreNotCharacters) {
    // 2**32 + 65 and 65 - 2**32 would read as "A" if the value were cut to 32 bits.
    expect_failures({
        {"bytes_to_str", {List{0x100000041LL}}, "AssertionError"},
        {"bytes_to_str", {List{65 - 0x100000000LL}}, "AssertionError"},
        {"bytes_to_str", {List{-1}}, "AssertionError"},
        {"bytes_to_str", {List{0x110000}}, "AssertionError"},
        {"bytes_to_str", {List{65, 0xD800}}, "AssertionError"},
        {"bytes_to_str", {List{0xDFFF}}, "AssertionError"},
        {"bytes_to_str", {List{65.0}}, "AssertionError"},
    });
}

TEST(ChipRegistry, ArgumentMistakesAreUsageErrors) {
    expect_failures({
        {"VOVDIS_to_voltage", {1, 2}, "UsageError", "VOVDIS_to_voltage takes at most 1 arguments"},
        {"TEMPCOLDCH_setter",
         {-25},
         "UsageError",
         "TEMPCOLDCH_setter has no argument 'bet'",
         {{"bet", 3380}}},
        {"TEMPCOLDCH_setter",
         {-25, 3380},
         "UsageError",
         "TEMPCOLDCH_setter got argument 'beta' twice",
         {{"beta", 3380}}},
        {"BUCKCFG_setter", {1.8}, "UsageError", "BUCKCFG_setter is missing argument 'icfg'"},
        {"APMxCH5V_to_energy_J",
         {0, 0, 1},
         "UsageError",
         "APMxCH5V_to_energy_J is missing argument 'vsto'"},
    });
}

TEST(ChipRegistry, NamesAreUnique) {
    // The list is sorted by name, so a repeated name would stand next to itself.
    const auto& ops = vyri2c::operations();
    for (std::size_t i = 1; i < ops.size(); ++i) EXPECT_NE(ops[i - 1].name, ops[i].name);
}

TEST(ChipRegistry, ThermistorOperationsKeepTheirDocumentedParameters) {
    auto signature = [](const char* name) {
        std::string text;
        for (const auto& p : vyri2c::find_operation(name)->params)
            text += " " + p.name + (p.default_value ? "=" + p.default_value->repr() : "");
        return text;
    };
    const std::string defaults = " beta=3380 rth0=10000 rdiv=22000 t0=298.15";
    EXPECT_EQ(signature("_TEMPxxxxxx_setter"), " temp" + defaults);
    EXPECT_EQ(signature("TEMPHOTDIS_setter"), " temp" + defaults);
    EXPECT_EQ(signature("TEMPCOLDCH_to_temperature"), " reg" + defaults);
    EXPECT_EQ(signature("TEMP_to_temperature"), " reg beta rth0 rdiv t0");
}

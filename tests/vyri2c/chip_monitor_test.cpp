// Average power monitor and 5 V charger fields of the VYR58641B.
#include <cstdint>
#include <limits>

#include "chip_cases.hpp"
#include "vyri2c/chips/vyr58641b.hpp"

using namespace chip_cases;
using vyri2c::VYR072x;
using vyri2c::VYR58640B;
using vyri2c::VYR58641B;

TEST(MonitorTables, WindowListIsFilledByTheChipsThatHaveAWindow) {
    EXPECT_TRUE(VYR072x::get().APM_WINDOW_LIST().empty());
    // The order matters, because an entry's position is the value of its register bit: 233 is
    // stored as 0 and 116 as 1, and likewise "counter" as 0 and "power" as 1.
    EXPECT_EQ(Value(VYR58641B::get().APM_WINDOW_LIST()), Value::list(233, 116));
    EXPECT_EQ(Value(VYR58641B::get().APM_MODE_LIST()), Value::list("counter", "power"));
    EXPECT_EQ(VYR58641B::get().I5V_OVDIS_CC_mA(), 6.75);
    const List& thresholds = VYR58640B::get().CHG5V_THRESH_LIST();
    // The 32 entries fill a five-bit code. The count is asserted first because the lines below
    // index up to 31.
    ASSERT_EQ(thresholds.size(), 32u);
    EXPECT_EQ(Value(List(thresholds.begin(), thresholds.begin() + 8)),
              Value::list(2.65, 2.75, 2.85, 2.95, 3.05, 3.15, 3.25, 3.3));
    // The positions checked lie where the spacing changes: 0.1 up to entry 6, then 0.05 from 3.25
    // to 3.3, and 0.1 again from 4.3 to 4.4.
    EXPECT_EQ(thresholds[27], Value(4.3));
    EXPECT_EQ(thresholds[28], Value(4.4));
    EXPECT_EQ(thresholds[31], Value(4.7));
}

// APM_setter adds one bit per argument: 1, 2 and 4 for source 1, source 2 and load, 8 for the 5 V
// charger, 16 for "power" and 32 for window 116, so 53 is 1 + 4 + 16 + 32. CHG5V_setter puts the
// threshold's position above two enable bits: 4.7 is entry 31, and 31 * 4 + 1 = 125. APMACC holds
// the count less one, which lets 256 fit in a byte.
TEST(MonitorFields, EncodeAndDecode) {
    // The same arguments as the first positional row, so both ways of calling must give 31.
    const NamedArgs all_on{{"src1en", true},  {"src2en", true},  {"loaden", true},
                           {"chg5ven", true}, {"mode", "power"}, {"window", 233}};
    // Data bytes come lowest first. Counter data keeps 23 bits: the 0x83 in the third byte counts
    // as 0x03, giving 0x030201 = 197121. Power data has a 19-bit number, and the top five bits of
    // the third byte tell how far to shift it left: 0x18 means 3, so 16 becomes 128. Charge time
    // counts from one: 4660 gives 4661 * 20 / 11 = 8474.5 ms.
    expect_results({
        {"APM_setter", {true, true, true, true, "power", 233}, "31"},
        {"APM_setter", {false, false, false, false, "counter", 116}, "32"},
        {"APM_setter", {}, "31", all_on},
        {"APM_setter",
         {},
         "8",
         {{"mode", "counter"},
          {"window", 233},
          {"chg5ven", true},
          {"src1en", false},
          {"src2en", false},
          {"loaden", false}}},
        {"APM_setter", {true, false, true, false, "power", 116}, "53"},
        {"APM_to_apm_window", {32}, "116"},
        {"APM_to_apm_window", {0}, "233"},
        {"APM_to_apm_mode", {16}, "'power'"},
        {"APM_to_apm_mode", {0xEF}, "'counter'"},
        {"APM_to_5V_charger_en", {8}, "True"},
        {"APM_to_5V_charger_en", {32}, "False"},
        {"APM_to_src1_apm_en", {1}, "True"},
        {"APM_to_src1_apm_en", {0xFE}, "False"},
        {"APM_to_src2_apm_en", {2}, "True"},
        {"APM_to_src2_apm_en", {0xFD}, "False"},
        {"APM_to_load_apm_en", {4}, "True"},
        {"APM_to_load_apm_en", {0xFB}, "False"},
        {"APMACC_setter", {1}, "0"},
        {"APMACC_setter", {256}, "255"},
        {"APMACC_to_apm_count", {0}, "1"},
        {"APMACC_to_apm_count", {255}, "256"},
        {"APMxSRCx_to_counter_data", {0x01, 0x02, 0x83}, "197121"},
        {"APMxBUCK_to_counter_data", {0x01, 0x02, 0x83}, "197121"},
        {"APMxSRCx_to_counter_data", {0xFF, 0xFF, 0x7F}, "8388607"},
        {"APMxSRCx_to_power_data", {0x10, 0x00, 0x18}, "128"},
        {"APMxSRCx_to_power_data", {0x00, 0x00, 0x09}, "131072"},
        {"APMxSRCx_to_power_data", {0xFF, 0xFF, 0xFF}, "1125897759358976"},
        {"APMxBUCK_to_power_data", {0xFF, 0xFF, 0xFF}, "1125897759358976"},
        {"APMxSRCx_to_power_data", {0x34, 0x12, 0x00}, "4660"},
        {"APMxCH5V_to_counter_data", {0x34, 0x12}, "4660"},
        {"APMxCH5V_to_counter_data", {0xFF, 0xFF}, "65535"},
        {"APMxCH5V_to_charge_time_ms", {0, 0}, "1.8181818181818181"},
        {"APMxCH5V_to_charge_time_ms", {0x34, 0x12}, "8474.545454545454"},
        {"APMxCH5V_to_energy_J", {0, 0, 2, 3.0}, "10909.090909090908"},
        {"CHG5V_setter", {true, true, 3.3}, "31"},
        {"CHG5V_setter", {true, false, 4.7}, "125"},
        {"CHG5V_setter", {false, false, 2.65}, "0"},
        {"CHG5V_setter", {true, false, 4.0}, "85"},
        {"CHG5V_to_threshold", {0xFD}, "4.7"},
        {"CHG5V_to_threshold", {1}, "2.65"},
        {"CHG5V_to_threshold", {85}, "4.0"},
        {"CHG5V_to_constant_voltage_enable", {2}, "True"},
        {"CHG5V_to_constant_voltage_enable", {0xFD}, "False"},
        {"CHG5V_to_charger_enable", {1}, "True"},
        {"CHG5V_to_charger_enable", {0xFE}, "False"},
    });
}

// Kinds are strict: 1 and 0 do not pass as booleans, nor 2.0 as a count. Thresholds must be list
// entries, so 3.31 is refused and not moved to the nearby 3.3.
TEST(MonitorFields, Rejections) {
    expect_failures({
        {"APM_setter", {true, true, true, true, "power", 100}, "AssertionError"},
        {"APM_setter", {true, true, true, true, "Power", 233}, "AssertionError"},
        {"APM_setter", {1, true, true, true, "power", 233}, "AssertionError"},
        {"APM_setter", {true, true, true, 0, "power", 233}, "AssertionError"},
        {"APMACC_setter", {0}, "AssertionError"},
        {"APMACC_setter", {257}, "AssertionError"},
        {"APMACC_setter", {2.0}, "AssertionError"},
        {"APMACC_to_apm_count", {256}, "AssertionError"},
        {"APMACC_to_apm_count", {-1}, "AssertionError"},
        // The count is checked before it is shifted by one, so no extreme value wraps into range.
        {"APMACC_setter", {std::numeric_limits<std::int64_t>::min()}, "AssertionError"},
        {"APMACC_to_apm_count", {std::numeric_limits<std::int64_t>::max()}, "AssertionError"},
        {"APMxSRCx_to_counter_data", {0, 256, 0}, "AssertionError"},
        {"APMxSRCx_to_power_data", {0, 0, -1}, "AssertionError"},
        {"APMxBUCK_to_power_data", {0.0, 0, 0}, "AssertionError"},
        {"APMxCH5V_to_counter_data", {256, 0}, "AssertionError"},
        {"CHG5V_setter", {true, true, 3.31}, "AssertionError"},
        {"CHG5V_setter", {true, true, 4}, "AssertionError"},  // 4.0 is a threshold, 4 is not
        {"CHG5V_setter", {1, true, 3.3}, "AssertionError"},
        {"CHG5V_to_threshold", {3.0}, "AssertionError"},
    });
}

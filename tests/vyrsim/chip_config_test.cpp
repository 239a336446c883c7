/*
 * Builds register images with the library's setters, decodes them with the emulator's
 * decode_config and compares the result with the values first given. Image collects the bytes
 * through chained calls, each placing its result at the address looked up by register name. Two
 * configurations are decoded, the second using other modes and opposite switches, so that a field
 * stuck at one value is noticed.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "sim_bench.hpp"
#include "vyrsim/chip_config.hpp"

using vyri2c::invoke;
using vyri2c::List;

namespace {

// Register values as the library's encoders build them, written into an otherwise empty image.
struct Image {
    // Value-initialised, so registers that a test does not set decode from zero.
    vyrsim::RegisterBytes regs{};

    // Replaces the whole byte, so a second call for the same register discards the first one's
    // fields. Returning the image itself allows the calls to be chained.
    Image& set(std::string_view name, std::string_view setter, const List& args) {
        regs[static_cast<std::size_t>(addr(name))] = static_cast<std::uint8_t>(encode(setter, args));
        return *this;
    }
    // The two regulation registers of a source, from one encoder.
    Image& regulate(int source, std::string_view setter, const List& args) {
        // The encoder returns both bytes in address order: the first goes to REGU0 and the second
        // to the address right after it.
        const auto pair = invoke(setter, args).as_list();
        const int first = addr(source == 1 ? "SRC1REGU0" : "SRC2REGU0");
        regs[static_cast<std::size_t>(first)] = static_cast<std::uint8_t>(pair[0].as_int());
        regs[static_cast<std::size_t>(first + 1)] = static_cast<std::uint8_t>(pair[1].as_int());
        return *this;
    }
};

}  // namespace

// The library encodes, the emulator decodes with its own layouts: a field that one of them places
// wrongly shows up here.
TEST(ChipConfig, TheEmulatorReadsWhatTheLibraryEncodes) {
    // Source 1 gets a fixed level and source 2 an MPPT ratio, so both regulation modes are decoded
    // in one image. Most paired fields get different values, which exposes a decoder that swaps
    // the sources.
    const auto first = vyrsim::decode_config(Image{}
                                                 .regulate(1, "SRCxREGUx_LVL_setter", {1.0})
                                                 .regulate(2, "SRC2REGUx_MPPT_setter", {65, 931, 29})
                                                 .set("BST1CFG", "BSTxCFG_setter", {false, true, 4})
                                                 .set("BST2CFG", "BSTxCFG_setter", {true, false, 16})
                                                 .set("SRCLOW", "SRCLOW_setter", {0.3, 0.6})
                                                 .set("VOVDIS", "VOVDIS_setter", {3.0})
                                                 .set("VCHRDY", "VCHRDY_setter", {3.413})
                                                 .set("VOVCH", "VOVCH_setter", {4.1})
                                                 .set("VCHRDYBUCK", "VCHRDYBUCK_setter", {2.8})
                                                 .set("BUCKCFG", "BUCKCFG_setter", {2.5, 8})
                                                 .set("CHG5V", "CHG5V_setter", {false, true, 4.2})
                                                 .set("TEMPPROTECT", "TEMPPROTECT_setter", {false})
                                                 .set("APM", "APM_setter", {false, true, true, false, "power", 233})
                                                 .set("APMACC", "APMACC_setter", {17})
                                                 .regs);
    const auto& [src1, src2] = first.sources;
    EXPECT_FALSE(src1.mppt);
    // The request was 1.0 V; the level that comes back from the register is 1.005 V.
    EXPECT_NEAR(src1.level_v, 1.005, 1e-9);
    EXPECT_FALSE(src1.boost_enabled);
    EXPECT_DOUBLE_EQ(src1.low_threshold_v, 0.3);
    EXPECT_TRUE(src2.mppt);
    // The setter takes a percentage and the decoder gives a fraction: 65 becomes 0.65.
    EXPECT_DOUBLE_EQ(src2.ratio, 0.65);
    EXPECT_EQ(src2.period_ms, 931);
    EXPECT_EQ(src2.wait_ms, 29);
    EXPECT_TRUE(src2.boost_enabled);
    EXPECT_DOUBLE_EQ(src2.low_threshold_v, 0.6);
    // The library shows the 18.75 mV steps rounded to a millivolt and snaps a voltage to the nearest.
    EXPECT_NEAR(first.vovdis_v, 3.0, 0.0095);
    // Half of an 18.75 mV step is 9.375 mV, which the 9.5 mV tolerance of the neighbouring checks
    // just covers. 3.413 V is itself a step rounded to a millivolt, so 1 mV is enough here.
    EXPECT_NEAR(first.vchrdy_v, 3.413, 0.001);
    EXPECT_NEAR(first.vovch_v, 4.1, 0.0095);
    EXPECT_NEAR(first.vchrdybuck_v, 2.8, 0.0095);
    ASSERT_TRUE(first.buck_v.has_value());
    EXPECT_DOUBLE_EQ(*first.buck_v, 2.5);
    EXPECT_FALSE(first.charger_enabled);
    EXPECT_DOUBLE_EQ(first.charger_threshold_v, 4.2);
    EXPECT_FALSE(first.temp_protect);
    // The second image uses the exact complement, {true, false, false, true}, so each channel's
    // bit is seen both set and clear, and a swap of neighbouring channels 0 and 1 or 2 and 3 would
    // show.
    EXPECT_EQ(first.apm_enabled, (std::array<bool, 4>{false, true, true, false}));
    EXPECT_TRUE(first.apm_power_mode);
    EXPECT_EQ(first.apm_window_ms, 233);
    EXPECT_EQ(first.apm_count, 17);

    // Source 1 now takes its MPPT setting from its own setter, which accepts "ZMPP" in place of a
    // percentage. The buck is off, the charger on and APM in counter mode, each the reverse of the
    // first image.
    const auto second = vyrsim::decode_config(Image{}
                                                  .regulate(1, "SRC1REGUx_MPPT_setter", {"ZMPP", 233, 1.8})
                                                  .regulate(2, "SRC2REGUx_MPPT_setter", {100, 7447, 465})
                                                  .set("BUCKCFG", "BUCKCFG_setter", {"OFF", 16})
                                                  .set("CHG5V", "CHG5V_setter", {true, false, 2.65})
                                                  .set("APM", "APM_setter", {true, false, false, true, "counter", 116})
                                                  .set("APMACC", "APMACC_setter", {256})
                                                  .regs);
    EXPECT_DOUBLE_EQ(second.sources[0].ratio, 0.5) << "ZMPP halves the open-circuit voltage";
    EXPECT_EQ(second.sources[0].wait_ms, 2) << "1.8 ms, in whole model milliseconds";
    EXPECT_DOUBLE_EQ(second.sources[1].ratio, 1.0);
    EXPECT_EQ(second.sources[1].period_ms, 7447);
    EXPECT_EQ(second.sources[1].wait_ms, 465);
    // "OFF" must decode to an empty optional, not to a voltage of zero.
    EXPECT_FALSE(second.buck_v.has_value());
    EXPECT_TRUE(second.charger_enabled);
    EXPECT_DOUBLE_EQ(second.charger_threshold_v, 2.65);
    EXPECT_EQ(second.apm_enabled, (std::array<bool, 4>{true, false, false, true}));
    EXPECT_FALSE(second.apm_power_mode);
    EXPECT_EQ(second.apm_window_ms, 116);
    // One byte holds at most 255, so 256 cannot be stored as itself; the decoder has to turn the
    // stored code back into 256.
    EXPECT_EQ(second.apm_count, 256);
}

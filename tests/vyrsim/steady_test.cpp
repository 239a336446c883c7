// A steady kit: the same setting gives the same powers whenever it is measured, so that settings
// can be ranked by what they harvest.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "sim_bench.hpp"

using vyri2c::invoke;

namespace {

const std::vector<int> RATIOS{35, 50, 65, 70, 75, 80, 85};
constexpr int WINDOWS = 4;
constexpr int WINDOW_MS = 116;
constexpr int VOVCH_FLAG = 0x08;

vyrsim::KitOptions kit(bool steady) {
    vyrsim::KitOptions o;
    o.model.steady = steady;
    return o;
}

// The SRC1 and SRC2 raw powers of one result over four windows with both sources tracking every
// 116 ms at the given ratios and the buck feeding its load.
std::array<long long, 2> source_powers(SimBench& sim, int src1_ratio, int src2_ratio, double buck_v = 1.8) {
    std::vector<int> regu;
    for (int ratio : {src1_ratio, src2_ratio}) {
        const auto pair = invoke("SRCxREGUx_MPPT_setter", {ratio, WINDOW_MS, 1.8});
        for (const auto& v : pair.as_list()) regu.push_back(int(v.as_int()));
    }
    sim.bridge.write_n_registers(addr("SRC1REGU0"), regu);
    sim.write("BUCKCFG", encode("BUCKCFG_setter", {buck_v, 4}));
    sim.start_monitor("power", 233, WINDOWS);
    sim.advance_ms(WINDOWS * WINDOW_MS);
    const auto b = sim.bridge.read_n_registers(addr("APM0SRC1"), 6);
    std::array<long long, 2> raw{};
    for (int s = 0; s < 2; ++s)
        raw[s] = invoke("APMxSRCx_to_power_data", {b[3 * s], b[3 * s + 1], b[3 * s + 2]}).as_int();
    return raw;
}

// The ratios, best first, by the power of one source while the other stays at 50 %.
std::vector<int> ranking(SimBench& sim, int source) {
    std::vector<std::pair<long long, int>> measured;
    for (int ratio : RATIOS) {
        const auto raw = source == 0 ? source_powers(sim, ratio, 50) : source_powers(sim, 50, ratio);
        measured.emplace_back(raw[source], ratio);
    }
    std::stable_sort(measured.begin(), measured.end(), [](auto& a, auto& b) { return a.first > b.first; });
    std::vector<int> order;
    for (const auto& m : measured) order.push_back(m.second);
    return order;
}

}  // namespace

TEST(SteadyKit, RanksTheCellRatiosByItsPowerCurve) {
    SimBench sim(kit(true));
    // x (1 - x^10) peaks at 78.7 %; 85 % leads 70 % by only 0.4 %.
    EXPECT_EQ(ranking(sim, 0), (std::vector<int>{80, 75, 85, 70, 65, 50, 35}));
}

TEST(SteadyKit, RanksTheGeneratorAtHalfItsVoltageFirst) {
    SimBench sim(kit(true));
    EXPECT_EQ(ranking(sim, 1).front(), 50);
}

TEST(SteadyKit, ASettingGivesTheSamePowersWhenMeasuredLater) {
    struct Case {
        bool steady;
        bool same;
    };
    // The default kit's light and heat drift, which is what a steady kit removes.
    for (const auto& c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.steady ? "steady" : "default");
        SimBench sim(kit(c.steady));
        const auto first = source_powers(sim, 80, 50);
        ASSERT_GT(first[0], 0);
        ASSERT_GT(first[1], 0);
        sim.advance_ms(97'000);
        EXPECT_EQ(source_powers(sim, 80, 50) == first, c.same);
    }
}

TEST(SteadyKit, HoldsTemperatureAtItsMean) {
    SimBench sim(kit(true));
    const auto temperature = [&sim] {
        return invoke("TEMP_to_temperature", {sim.read("TEMP"), 3380, 10000, 22000, 298.15}).as_number();
    };
    const double at_start = temperature();
    sim.advance_ms(225'000);  // a quarter of the temperature's period
    EXPECT_EQ(temperature(), at_start);
    EXPECT_NEAR(at_start, 25.0, 0.6);
}

// At the best setting the sources outrun a 1.8 V load (about 1.3 mW net): from the 3.0 V of a
// kit that has just powered up, a run of minutes still ends below overcharge, which would stop the
// sources. A 2.5 V load outweighs any setting, so the storage never fills, wherever it starts.
TEST(SteadyKit, TheLoadKeepsTheStorageBelowOvercharge) {
    struct Case {
        double buck_v;
        double storage_v;
        long run_ms;
    };
    for (const auto& c : {Case{1.8, 3.0, 180'000}, Case{2.5, 3.75, 600'000}}) {
        SCOPED_TRACE(c.buck_v);
        auto options = kit(true);
        options.model.storage_initial_v = c.storage_v;
        SimBench sim(options);
        const auto first = source_powers(sim, 80, 50, c.buck_v);
        sim.read("IRQFLG0");
        sim.advance_ms(c.run_ms);
        EXPECT_EQ(sim.read("IRQFLG0") & VOVCH_FLAG, 0) << "the storage reached overcharge";
        EXPECT_EQ(source_powers(sim, 80, 50, c.buck_v), first);
    }
}

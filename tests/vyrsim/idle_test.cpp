#include <gtest/gtest.h>

#include <chrono>

#include "sim_bench.hpp"

using namespace std::chrono_literals;

namespace {

constexpr std::int64_t WINDOW_MS = 233;

// A running monitor posts a result every window, so the results counted show how much model
// time the kit worked through.
struct MonitoringKit : SimBench {
    MonitoringKit() : SimBench({}, IdleTime::BOUNDED) {
        write("VOVDIS", 12);
        slow_mppt();
        start_monitor("power", static_cast<int>(WINDOW_MS));
    }
};

}  // namespace

TEST(IdleKit, ShortIdleTimeIsWorkedThroughInFull) {
    MonitoringKit sim;
    const auto before = sim.kit->chip().apm_results();
    sim.advance_ms(4'000);
    EXPECT_EQ(sim.kit->chip().apm_results() - before, 4'000 / WINDOW_MS);
}

TEST(IdleKit, TenHoursIdleRestartTheModelFromThePresentKeepingTheRegisters) {
    MonitoringKit sim;
    const auto results = sim.kit->chip().apm_results();
    sim.advance_ms(10 * 3600 * 1000);

    EXPECT_EQ(sim.read("VOVDIS"), 12);
    EXPECT_EQ(sim.kit->chip().tick(), sim.kit->model_tick(sim.clock->now()));
    // Not one of the 150 000 windows of the idle night was worked through.
    EXPECT_EQ(sim.kit->chip().apm_results(), results);

    // The kit runs on from the present with the configuration it had.
    sim.read("IRQFLG1");
    sim.advance_ms(WINDOW_MS);
    EXPECT_EQ(sim.read("IRQFLG1") & 0x40, 0x40);
    EXPECT_EQ(sim.kit->chip().apm_results(), results + 1);
}

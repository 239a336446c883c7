#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "../vyrsim/sim_bench.hpp"
#include "vyr_monitoring/chip_setup.hpp"
#include "vyr_monitoring/data_logging_record.hpp"
#include "vyr_monitoring/energy_ledger.hpp"
#include "vyr_monitoring/interrupt_pass.hpp"
#include "vyr_monitoring/run_poller.hpp"
#include "vyr_panels/panel_description.hpp"

using namespace vyr_monitoring;
using namespace std::chrono_literals;

namespace {

vyrsim::KitOptions at_9600_baud(std::chrono::milliseconds late = 0ms) {
    vyrsim::KitOptions options;
    options.line_rate = true;
    options.faults.late = late;
    return options;
}

}  // namespace

// The set-up, the poll every 50 ms and the passes against the simulated kit at 9600 baud, in
// virtual time, as a run does them; then the restore.
TEST(RunOnKit, EachWindowGivesOnePassAndTheRestoreUndoesTheStart) {
    SimBench sim(at_9600_baud());
    const auto& chip = vyri2c::VYR58641B::get();
    // CTRL is left at 1: the chip must load what was written back.
    std::vector<std::pair<int, int>> before;
    for (const auto& r : chip.REG().get_register_list())
        if (r.writable() && r.address < chip.REG()["CTRL"].address)
            before.emplace_back(r.address, sim.kit->chip().peek(r.address));

    RunState state;
    configure_chip_for_monitoring(sim.bridge, chip, *sim.clock, state.registers_backup);
    state.i5v_cc_mA = 10;
    auto record = init_data_log_dict();
    // One raw unit of the kit is a nanowatt.
    const PassInputs inputs{{"1e-9", "1e-9", "1e-9"}, true};
    const auto formats = monitoring_formats(
        vyr_panels::load_panel_description(vyr_panels::source_tree_panel_file()).monitoring_frame_configs);

    int passes = 0;
    int rows = 0;
    const auto end = sim.clock->now() + 20s;
    while (sim.clock->now() < end || passes == 0) {
        if (interrupt_ready(sim.bridge)) {
            rows += interrupt_pass(sim.bridge, chip, state, record, inputs, formats, sim.clock->now()).append_row;
            ++passes;
        }
        sim.clock->sleep_for(50ms);
    }
    const auto& kit_chip = sim.kit->chip();
    EXPECT_EQ(kit_chip.apm_results_missed(), 0);
    EXPECT_GE(passes, kit_chip.apm_results() - 1) << "the last window may end after the last poll";
    EXPECT_LE(passes, kit_chip.apm_results());
    EXPECT_GT(passes, 20000 / 233 - 2);
    EXPECT_EQ(rows, passes - 1) << "every pass but the first appends";

    // The last result as the kit's model has it, within the 19-bit mantissa's rounding.
    while (!interrupt_ready(sim.bridge)) sim.clock->sleep_for(50ms);
    interrupt_pass(sim.bridge, chip, state, record, inputs, formats, sim.clock->now());
    const double model_w = kit_chip.last_apm_result()->power_w[0];
    ASSERT_GT(model_w, 0.0);
    EXPECT_NEAR(std::stod(record.find("APM_SRC1_W")->as_text()), model_w, model_w * 1e-4);

    EXPECT_TRUE(restore_registers(sim.bridge, chip, state.registers_backup).empty());
    for (const auto& [address, value] : before) EXPECT_EQ(sim.kit->chip().peek(address), value) << address;
}

// A kit whose replies come late makes every pass outlast its window: the chip finishes windows
// nobody reads, and the ledger's windows expected against received must show them as the kit
// counts them.
TEST(RunOnKit, TheLedgerCountsTheWindowsASlowKitMakesThePassesMiss) {
    for (const auto late : {0ms, 60ms}) {
        SimBench sim(at_9600_baud(late));
        const auto& chip = vyri2c::VYR58641B::get();
        RunState state;
        configure_chip_for_monitoring(sim.bridge, chip, *sim.clock, state.registers_backup);
        auto record = init_data_log_dict();
        const PassInputs inputs{{"1e-9", "1e-9", "1e-9"}, false};
        EnergyLedger ledger;
        const std::int64_t results_before = sim.kit->chip().apm_results();

        const auto end = sim.clock->now() + 30s;
        while (sim.clock->now() < end) {
            if (interrupt_ready(sim.bridge)) {
                const vyri2c::Nanos now = sim.clock->now();
                const auto out = interrupt_pass(sim.bridge, chip, state, record, inputs, MonitoringFormats{}, now);
                ledger.add_pass(state, out.storage_v, now, out.status.monitor_error());
            }
            sim.clock->sleep_for(50ms);
        }
        const RunSummary s = ledger.summary();
        // The windows the chip finished while the passes ran that no pass read.
        const std::int64_t unread = sim.kit->chip().apm_results() - results_before - s.windows_received;
        SCOPED_TRACE(::testing::Message() << late.count() << " ms late: " << s.windows_received << " received, "
                                          << s.windows_expected() << " expected, " << unread << " unread");
        ASSERT_GT(s.windows_received, 30000 / 233 / 3);
        if (late == 0ms) {
            EXPECT_EQ(s.windows_missed(), 0);
            EXPECT_LE(unread, 1) << "the last window may end after the last poll";
        } else {
            EXPECT_GT(s.windows_missed(), 0);
            EXPECT_LE(std::abs(s.windows_received + s.windows_missed() - s.windows_expected()), 1);
            EXPECT_LE(std::abs(s.windows_missed() - unread), 2);
        }
    }
}

namespace {

// A run polled every 50 ms through the poller until it has run for the time or the poller ends it.
struct PolledRun {
    explicit PolledRun(vyrsim::KitOptions options, Thermistor thermistor = {}) : sim(std::move(options)) {
        state.thermistor = thermistor;
        configure_chip_for_monitoring(sim.bridge, chip, *sim.clock, state.registers_backup);
        poller.emplace(sim.bridge, chip, state, record, formats, ledger, sim.clock->now());
    }

    // The polls made; the poller's ChipStateError passes through.
    int run_for(vyri2c::Nanos duration) {
        const auto end = sim.clock->now() + duration;
        int polls = 0;
        while (sim.clock->now() < end) {
            ++polls;
            if (poller->poll(inputs, sim.clock->now())) ++passes;
            sim.clock->sleep_for(50ms);
        }
        return polls;
    }

    SimBench sim;
    const vyri2c::VYR58641B& chip = vyri2c::VYR58641B::get();
    RunState state;
    vyri2c::Value record = init_data_log_dict();
    MonitoringFormats formats;
    EnergyLedger ledger;
    const PassInputs inputs{{"1e-9", "1e-9", "1e-9"}, true};
    std::optional<RunPoller> poller;
    int passes = 0;
};

}  // namespace

TEST(RunOnKit, AChipThatNeverLoadsTheSetUpEndsTheRunNamingWhatItHolds) {
    vyrsim::KitOptions options = at_9600_baud();
    options.faults.stuck_register = 0x17;  // CTRL ignores its 1: the chip keeps its power-on set-up
    PolledRun run(options);
    const auto start = run.sim.clock->now();
    try {
        run.run_for(10s);
        FAIL() << "the run went on without a window";
    } catch (const vyri2c::ChipStateError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("No measurement window came in"), std::string::npos) << message;
        EXPECT_NE(message.find("The chip holds APM 0x1F, APMACC 0x00, IRQEN0 0x00, IRQEN1 0x40, CTRL 0x00."),
                  std::string::npos)
            << message;
    }
    EXPECT_GE(run.sim.clock->now() - start, 4 * 233ms);
    EXPECT_LT(run.sim.clock->now() - start, 2s);
    EXPECT_EQ(run.passes, 0);
}

TEST(RunOnKit, AnUnreadableWindowIsSkippedAndCountedAndThreeInARowEndTheRun) {
    // On a noisy line some replies cannot be decoded; the run goes on and counts them.
    vyrsim::KitOptions noisy = at_9600_baud();
    noisy.faults.corrupt_chip_probability = 0.01;
    noisy.seed = 7;
    PolledRun run(noisy);
    run.run_for(120s);
    const auto summary = run.ledger.summary();
    EXPECT_GT(summary.unreadable_windows.value_or(0), 0);
    EXPECT_EQ(summary.windows_received, run.passes);
    EXPECT_EQ(run.state.n, run.passes) << "an unreadable window counts in no average";
    EXPECT_LE(std::abs(summary.windows_received + *summary.unreadable_windows + summary.windows_missed() -
                       summary.windows_expected()),
              1);

    // Thermistor values that give no temperature spoil every window.
    Thermistor unusable;
    unusable.rth0 = 0;
    PolledRun spoiled(at_9600_baud(), unusable);
    try {
        spoiled.run_for(10s);
        FAIL() << "the run went on";
    } catch (const vyri2c::ChipStateError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("3 measurement windows in a row could not be read", 0), 0u) << e.what();
    }
    EXPECT_EQ(spoiled.ledger.summary().unreadable_windows, 3);
    EXPECT_EQ(spoiled.state.n, 0);
    EXPECT_FALSE(spoiled.state.t_init.has_value()) << "the state is as before the windows";
}

/*
 * Runs whole characterisations against the simulated kit: a sweep is built from the example
 * configuration, checked into a plan, then run on the bench's bridge and clock. Hooks called
 * during a run let a test count finished combinations, inject a fault or ask for a stop at a
 * chosen moment. The outcome is then judged by how the run ended, the rows it kept, the steps left
 * unmeasured and whether the chip holds its former registers again. Two further tests stay with
 * the plan and need no kit: which sweeps are refused, and how long each step settles.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "../vyrsim/sim_bench.hpp"
#include "source_tree.hpp"
#include "vyr_monitoring/characterisation_run.hpp"
#include "vyr_panels/panel_description.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"

using namespace vyr_monitoring;
using namespace std::chrono_literals;
using End = CharacterisationOutcome::End;

namespace {

const vyri2c::VYR58641B& chip() { return vyri2c::VYR58641B::get(); }

// The example configuration with the given lines replaced, as a user writes a sweep.
vyri2c::Value sweep_with(const std::vector<std::pair<std::string, vyri2c::Value>>& changes) {
    // The example is read afresh on each call, so changes made for one sweep do not reach the
    // next.
    vyri2c::Value config = vyri2c::read_yaml_file(fixtures::source_file("examples/config_reset.yaml"));
    for (const auto& [key, value] : changes) {
        bool found = false;
        for (auto& entry : config.as_map())
            if (entry.key.str() == key) {
                entry.value = value;
                found = true;
            }
        // A misspelt key would otherwise leave the example unchanged, and the test would run
        // without its sweep.
        if (!found) throw std::logic_error("no key " + key);
    }
    return config;
}

CharacterisationPlan plan_of(const vyri2c::Value& sweep, CharacterisationSettings settings = {}) {
    auto check = check_characterisation(sweep, {}, settings);
    // A check can come back without a plan and without a refusal text; the fallback still gives
    // the exception a message.
    if (!check.plan) throw std::logic_error(check.refusal.value_or("rule breaks"));
    return std::move(*check.plan);
}

// The scale factors and the frame formats a run needs to turn raw monitor readings into watts, the
// formats taken from the panel description in the source tree.
CharacterisationInputs inputs() {
    CharacterisationInputs in;
    // One raw unit of the kit is a nanowatt.
    in.pass.alpha_texts = {"1e-9", "1e-9", "1e-9"};
    in.formats = monitoring_formats(
        vyr_panels::load_panel_description(vyr_panels::source_tree_panel_file()).monitoring_frame_configs);
    return in;
}

// Three ratios that the check accepts. Tests that use them count on three combinations, numbered 0
// to 2.
const vyri2c::List RATIOS{35, 50, 65};

// The writable registers before CTRL, as the kit's chip holds them.
std::vector<int> held(SimBench& sim) {
    std::vector<int> bytes;
    // Peeking at the simulated chip avoids the bridge, so the comparison adds no frames and is
    // untouched by link faults. CTRL and the registers after it stay out of the comparison.
    for (const auto& r : chip().REG().get_register_list())
        if (r.writable() && r.address < chip().REG()["CTRL"].address) bytes.push_back(sim.kit->chip().peek(r.address));
    return bytes;
}

}  // namespace

TEST(Characterisation, EachCombinationMeasuresExactlyItsWindowsAfterItsSettleAndTheChipIsRestored) {
    SimBench sim;
    const auto before = held(sim);
    CharacterisationSettings settings;
    settings.windows = 5;
    // BUCK_VLOAD gets a single value, so it changes the configuration without adding combinations:
    // the sweep stays at three.
    const auto plan = plan_of(sweep_with({{"SRC1_MPPT_RATIO", RATIOS}, {"BUCK_VLOAD", 1.8}}), settings);
    std::vector<std::uint64_t> done;
    CharacterisationHooks hooks;
    hooks.combination_done = [&](const CombinationRow&, std::uint64_t n, std::uint64_t total, double) {
        // The hook's count starts at 1 while a row's step starts at 0, hence {1, 2, 3} here
        // against steps 0, 1, 2 below.
        done.push_back(n);
        EXPECT_EQ(total, 3u);
    };
    // Simulated time, read before the run so that the set-ups and the restore are part of the
    // measured length.
    const auto started = sim.clock->now();
    const auto outcome = run_characterisation(plan, sim.bridge, chip(), *sim.clock, inputs(), hooks);

    EXPECT_EQ(outcome.end, End::DONE) << outcome.failure;
    ASSERT_EQ(outcome.rows.size(), 3u);
    EXPECT_EQ(done, (std::vector<std::uint64_t>{1, 2, 3}));
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& row = outcome.rows[i];
        EXPECT_EQ(row.step, i);
        EXPECT_EQ(row.swept, vyri2c::List{RATIOS[i]});
        EXPECT_EQ(row.windows_received, 5);
        EXPECT_EQ(row.windows_expected, 5);
        EXPECT_EQ(row.windows_missed, 0);
        // The example's MPPT period of 116 ms runs at 233 ms: two periods are under the 1 s floor.
        EXPECT_DOUBLE_EQ(row.settle_s, 1.0);
        EXPECT_GT(row.channels[SRC1].average_w, 0);
        EXPECT_LE(row.channels[SRC1].min_w, row.channels[SRC1].average_w);
        EXPECT_GE(row.channels[SRC1].max_w, row.channels[SRC1].average_w);
        // Five windows of 0.233 s last 1.165 s, so the energy should be close to the average power
        // times 1.165; the tolerance is a tenth of the energy.
        EXPECT_NEAR(row.channels[SRC1].energy_j, row.channels[SRC1].average_w * 5 * 0.233,
                    row.channels[SRC1].energy_j * 0.1);
        EXPECT_TRUE(row.src1_target_v.has_value());
        EXPECT_TRUE(row.temperature_c.has_value());
    }
    EXPECT_TRUE(outcome.not_measured.empty());
    EXPECT_TRUE(outcome.restore_problem.empty()) << outcome.restore_problem;
    // Compared with the registers peeked before the run, so it does not rest on the run's own
    // account of its restore.
    EXPECT_EQ(held(sim), before);
    // Three settles, 3 x 6 windows and the set-ups: the estimate is the run's length within a second.
    EXPECT_NEAR(std::chrono::duration<double>(sim.clock->now() - started).count(), plan.estimated_s(), 1.0);
    EXPECT_EQ(plan.notes, (std::vector<std::string>{
                              "SRC1_MPPT_PERIOD 116 ms runs as 233 ms: the power monitor's window would end early",
                              "SRC2_MPPT_PERIOD 116 ms runs as 233 ms: the power monitor's window would end early"}));
}

// Four ratios are planned and the fault is set once two are finished. SRC1REGU0 then keeps the 50
// % setting, the write for 65 % does not take, and the read-back ends the run with steps 2 and 3
// unmeasured.
TEST(Characterisation, AReadBackDifferenceEndsTheRunKeepingWhatWasMeasured) {
    SimBench sim;
    CharacterisationSettings settings;
    settings.windows = 2;
    const auto plan = plan_of(sweep_with({{"SRC1_MPPT_RATIO", vyri2c::List{35, 50, 65, 70}}}), settings);
    CharacterisationHooks hooks;
    hooks.combination_done = [&](const CombinationRow&, std::uint64_t n, std::uint64_t, double) {
        if (n != 2) return;
        // The current faults are fetched, changed and set again, so any other fault setting stays
        // as it was.
        auto faults = sim.kit->faults();
        faults.stuck_register = static_cast<std::uint8_t>(addr("SRC1REGU0"));
        sim.kit->set_faults(faults);
    };
    const auto outcome = run_characterisation(plan, sim.bridge, chip(), *sim.clock, inputs(), hooks);
    EXPECT_EQ(outcome.end, End::READ_BACK_DIFFERS);
    ASSERT_FALSE(outcome.read_back_lines.empty());
    EXPECT_NE(outcome.read_back_lines.front().find("SRC1"), std::string::npos) << outcome.read_back_lines.front();
    EXPECT_EQ(outcome.rows.size(), 2u);
    EXPECT_EQ(outcome.not_measured, (std::vector<std::uint64_t>{2, 3}));
    // The stuck register keeps the second combination's ratio: the restore names it.
    EXPECT_NE(outcome.restore_problem.find("SRC1REGU0"), std::string::npos) << outcome.restore_problem;
}

// The link drops as soon as the first combination is done. Its row survives, steps 1 and 2 are
// reported as unmeasured, and the outcome still holds the saved registers.
TEST(Characterisation, AKitLostKeepsTheRowsAndTheBackupWithoutARestore) {
    SimBench sim;
    CharacterisationSettings settings;
    settings.windows = 2;
    const auto plan = plan_of(sweep_with({{"SRC1_MPPT_RATIO", RATIOS}}), settings);
    CharacterisationHooks hooks;
    hooks.combination_done = [&](const CombinationRow&, std::uint64_t, std::uint64_t, double) {
        auto faults = sim.kit->faults();
        faults.unplugged = true;
        sim.kit->set_faults(faults);
    };
    const auto outcome = run_characterisation(plan, sim.bridge, chip(), *sim.clock, inputs(), hooks);
    EXPECT_EQ(outcome.end, End::KIT_LOST);
    EXPECT_FALSE(outcome.failure.empty());
    EXPECT_EQ(outcome.rows.size(), 1u);
    // One entry for each register of the chip, so the whole register image is still at hand after
    // the kit is gone.
    EXPECT_EQ(outcome.backup.size(), chip().REG().get_register_count());
    EXPECT_EQ(outcome.not_measured, (std::vector<std::uint64_t>{1, 2}));
}

TEST(Characterisation, AStopMidDwellRestoresAndKeepsTheFinishedCombinations) {
    SimBench sim;
    const auto before = held(sim);
    CharacterisationSettings settings;
    settings.windows = 10;
    const auto plan = plan_of(sweep_with({{"SRC1_MPPT_RATIO", RATIOS}}), settings);
    int rows_done = 0;
    // A negative time means that no stop is planned yet; stop_requested answers false until the
    // first combination sets a real one.
    vyri2c::Nanos stop_at{-1};
    CharacterisationHooks hooks;
    hooks.combination_done = [&](const CombinationRow&, std::uint64_t, std::uint64_t, double) {
        ++rows_done;
        // Half-way through the second combination's windows.
        if (rows_done == 1) stop_at = sim.clock->now() + 2500ms;
    };
    hooks.stop_requested = [&] { return stop_at.count() >= 0 && sim.clock->now() >= stop_at; };
    const auto outcome = run_characterisation(plan, sim.bridge, chip(), *sim.clock, inputs(), hooks);
    EXPECT_EQ(outcome.end, End::STOPPED);
    EXPECT_EQ(outcome.rows.size(), 1u);
    // The interrupted combination gives no row: step 1 counts as unmeasured along with step 2,
    // which was never begun.
    EXPECT_EQ(outcome.not_measured, (std::vector<std::uint64_t>{1, 2}));
    EXPECT_TRUE(outcome.restore_problem.empty()) << outcome.restore_problem;
    EXPECT_EQ(held(sim), before);
}

// With x as the ratio, x(1 - x^10) gives about 0.714 at 0.80, 0.708 at 0.75, 0.683 at 0.85 and
// 0.680 at 0.70. That explains 85 ranking above 70, and why the kit has to be steady: a small
// drift could swap the two.
TEST(Characterisation, OnASteadyKitTheSourcesRankAsTheirCurvesPeak) {
    vyrsim::KitOptions steady;
    steady.model.steady = true;
    const struct {
        const char* key;
        vyri2c::List ratios;
        Metric metric;
        // The first places, best first.
        std::vector<std::int64_t> ranking;
    } cases[] = {
        // The cell's x(1 - x^10) peaks at 78.7 % of its open-circuit voltage.
        {"SRC1_MPPT_RATIO", {35, 50, 65, 70, 75, 80, 85}, Metric::SRC1, {80, 75, 85, 70, 65, 50, 35}},
        // The generator's power peaks at half its open-circuit voltage (35 and 65 % tie).
        {"SRC2_MPPT_RATIO", {35, 50, 65, 70}, Metric::SRC2, {50}},
    };
    for (const auto& c : cases) {
        // A new bench for each case, so the second sweep does not start from registers or a clock
        // the first one has moved.
        SimBench sim(steady);
        CharacterisationSettings settings;
        settings.windows = 5;
        settings.metric = c.metric;
        const auto plan = plan_of(sweep_with({{c.key, c.ratios}, {"BUCK_VLOAD", 1.8}}), settings);
        const auto outcome = run_characterisation(plan, sim.bridge, chip(), *sim.clock, inputs());
        ASSERT_EQ(outcome.end, End::DONE) << outcome.failure;
        std::vector<std::int64_t> ranking;
        // ranked_rows gives indices into outcome.rows, best first, not the rows themselves.
        for (std::size_t i : ranked_rows(outcome.rows, c.metric)) {
            EXPECT_TRUE(outcome.rows[i].valid()) << c.key << " " << outcome.rows[i].swept.front().str();
            ranking.push_back(outcome.rows[i].swept.front().as_int());
        }
        // Trims the ranking to the places the case asserts. For source 2 that is the first place
        // alone, as the order of the tied 35 and 65 is not fixed.
        ranking.resize(c.ranking.size());
        EXPECT_EQ(ranking, c.ranking) << c.key;
        EXPECT_EQ(*best_row(outcome.rows, c.metric), ranked_rows(outcome.rows, c.metric).front());
    }
}

// Two ratios in two rounds make four visits but still two rows: the hook fires for each visit, and
// a row gathers 3 windows x 2 rounds = 6.
TEST(Characterisation, RepeatedRoundsAverageEachCombination) {
    vyrsim::KitOptions steady;
    steady.model.steady = true;
    SimBench sim(steady);
    CharacterisationSettings settings;
    settings.windows = 3;
    settings.repeat = 2;
    const auto plan = plan_of(sweep_with({{"SRC1_MPPT_RATIO", vyri2c::List{50, 80}}}), settings);
    std::vector<std::int64_t> order;
    CharacterisationHooks hooks;
    hooks.combination_done = [&](const CombinationRow& row, std::uint64_t, std::uint64_t total, double) {
        order.push_back(row.swept.front().as_int());
        EXPECT_EQ(total, 4u);
    };
    const auto outcome = run_characterisation(plan, sim.bridge, chip(), *sim.clock, inputs(), hooks);
    ASSERT_EQ(outcome.end, End::DONE) << outcome.failure;
    // The second round runs backwards, so that a drift favours neither end.
    EXPECT_EQ(order, (std::vector<std::int64_t>{50, 80, 80, 50}));
    ASSERT_EQ(outcome.rows.size(), 2u);
    for (const auto& row : outcome.rows) EXPECT_EQ(row.windows_received, 6);
    EXPECT_GT(outcome.rows[1].metric(Metric::SRC1), outcome.rows[0].metric(Metric::SRC1));
}

TEST(Characterisation, TheCheckRefusesWhatTheRunCannotMeasure) {
    // The settings below are filled by position, settle time first and window count second:
    // {std::nullopt, 0} sets zero windows and {-1.0} a negative settle. Reordering those members
    // would change what the cases test.
    const struct {
        vyri2c::Value sweep;
        CharacterisationSettings settings;
        std::string refusal;
    } cases[] = {
        {sweep_with({{"APM_MODE", vyri2c::List{"power", "counter"}}}), {},
         "APM_MODE cannot be swept in a characterisation: the monitoring set-up overrides it during every "
         "measurement. Give it one value."},
        {sweep_with({{"RTH0", vyri2c::List{10000, 22000}}}), {},
         "RTH0 cannot be swept in a characterisation: the monitoring set-up overrides it during every "
         "measurement. Give it one value."},
        {sweep_with({{"SRC1_MPPT_RATIO", vyri2c::List{35, 36}}}), {},
         "SRC1_MPPT_RATIO: 36 is not accepted; choose 35, 50, 65, 70, 75, 80 or 85 %, or \"ZMPP\""},
        {sweep_with({{"SRC1_MPPT_RATIO", RATIOS}}), {std::nullopt, 0}, "windows: 0 is not accepted; choose 1 or more"},
        {sweep_with({{"SRC1_MPPT_RATIO", RATIOS}}), {-1.0}, "settle: -1 is not accepted; choose 0 or more seconds"},
    };
    for (const auto& c : cases) {
        // The check is called directly because plan_of would turn a refusal into an exception.
        const auto check = check_characterisation(c.sweep, {}, c.settings);
        EXPECT_FALSE(check.plan.has_value());
        EXPECT_EQ(check.refusal.value_or(""), c.refusal);
    }
}

// The settle is two periods of the slower source, at least 1 s. Step 0 has 116 ms run as 233 ms
// beside 465 ms, and 2 x 465 = 930 ms is raised to 1 s. Step 1 gives 2 x 931 = 1862 ms and step 2
// gives 2 x 3724 = 7448 ms.
TEST(Characterisation, TheSettleTimeFollowsTheSlowestMpptSource) {
    const auto plan = plan_of(sweep_with({{"SRC1_MPPT_PERIOD", vyri2c::List{116, 931, 3724}},
                                          {"SRC2_MPPT_PERIOD", 465}}));
    EXPECT_DOUBLE_EQ(plan.settle_s(0), 1.0);
    EXPECT_DOUBLE_EQ(plan.settle_s(1), 1.862);
    EXPECT_DOUBLE_EQ(plan.settle_s(2), 7.448);
    CharacterisationSettings fixed;
    // A settle time given by the user replaces the computed one and may lie under the 1 s floor.
    fixed.settle_s = 0.5;
    EXPECT_DOUBLE_EQ(plan_of(sweep_with({{"SRC1_MPPT_RATIO", RATIOS}}), fixed).settle_s(0), 0.5);
}

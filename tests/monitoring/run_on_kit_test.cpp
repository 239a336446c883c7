#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

#include "../vyrsim/sim_bench.hpp"
#include "vyr_monitoring/chip_setup.hpp"
#include "vyr_monitoring/data_logging_record.hpp"
#include "vyr_monitoring/interrupt_pass.hpp"
#include "vyr_panels/panel_description.hpp"

using namespace vyr_monitoring;
using namespace std::chrono_literals;

namespace {

vyrsim::KitOptions at_9600_baud() {
    vyrsim::KitOptions options;
    options.line_rate = true;
    return options;
}

}  // namespace

// The set-up, the poll every 50 ms and the passes against the simulated kit at 9600 baud, in
// virtual time, as a run does them; then the restore.
TEST(RunOnKit, EachWindowGivesOnePassAndTheRestoreUndoesTheStart) {
    SimBench sim(at_9600_baud());
    const auto& chip = vyri2c::VYR58641B::get();
    std::vector<std::pair<int, int>> before;
    for (const auto& r : chip.REG().get_register_list())
        if (r.writable() && r.address < 49) before.emplace_back(r.address, sim.kit->chip().peek(r.address));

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

    restore_registers(sim.bridge, state.registers_backup);
    for (const auto& [address, value] : before) EXPECT_EQ(sim.kit->chip().peek(address), value) << address;
}

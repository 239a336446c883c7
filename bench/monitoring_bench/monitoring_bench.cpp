// The monitoring run's budgets: one interrupt pass under 1 ms of CPU time, no APM window missed by
// the loop over 10 minutes against the simulated kit, and a characterisation's own time per
// combination (write, read-back, set-up put back) under 350 ms at 9600 baud.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "register_file_driver.hpp"
#include "source_tree.hpp"
#include "vyr_monitoring/characterisation_run.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"
#include "vyr_monitoring/chip_setup.hpp"
#include "vyr_monitoring/data_logging_record.hpp"
#include "vyr_monitoring/interrupt_pass.hpp"
#include "vyr_panels/panel_description.hpp"
#include "vyri2c/bridges/sc18im704pwj.hpp"
#include "vyrsim/kit.hpp"
#include "vyrsim/sim_link.hpp"

namespace {

using namespace std::chrono_literals;
using namespace vyr_monitoring;

const vyri2c::VYR58641B& chip() { return vyri2c::VYR58641B::get(); }

const MonitoringFormats& panel_formats() {
    static const MonitoringFormats formats = monitoring_formats(
        vyr_panels::load_panel_description(fixtures::source_file("vyr_controller/panels/data/") / vyr_panels::PANEL_FILE_NAME).monitoring_frame_configs);
    return formats;
}

// Every branch that costs something taken: all three converters and the charger non-zero, both
// sources in MPPT, energies after the first pass, logging on. The bus is memory, so the time is
// the pass's own.
void BM_InterruptPass(benchmark::State& state) {
    fixtures::RegisterFileDriver bridge;
    bridge.logging = false;
    auto reg = [&](const char* name) -> int& {
        return bridge.registers[static_cast<std::size_t>(chip().REG()[name].address)];
    };
    const auto block = static_cast<std::size_t>(chip().REG()["APM0SRC1"].address);
    for (std::size_t i = 0; i < 9; ++i) bridge.registers[block + i] = 0x35 + static_cast<int>(i);
    reg("APM0CHG5V") = 64;
    reg("CHG5V") = 1;
    reg("TEMP") = 80;
    reg("STO") = 192;
    reg("SRC1") = 40;
    reg("SRC2") = 110;
    reg("SRC1REGU0") = 1;
    reg("SRC2REGU0") = 1;
    RunState run;
    run.registers_backup.assign(49, 32);
    run.i5v_cc_mA = 10;
    auto record = init_data_log_dict();
    const PassInputs inputs{{"1e-9", "1e-9", "1e-9"}, true};
    vyri2c::Nanos t{0};
    for (auto _ : state) {
        t += 233ms;
        benchmark::DoNotOptimize(interrupt_pass(bridge, chip(), run, record, inputs, panel_formats(), t));
    }
}
BENCHMARK(BM_InterruptPass)->Unit(benchmark::kMicrosecond);

// The loop as a run does it, in virtual time: the kit's serial line at 9600 baud (each byte's
// time, and the driver's quiet time after each reply, on the kit's clock), the GPIO poll, a pass
// when the line is high, the 50 ms pause. Counters: windows the kit ended, passes made, windows
// whose result was replaced before a pass read its flag.
void BM_TenMinuteRunOnKit(benchmark::State& state) {
    for (auto _ : state) {
        auto clock = std::make_shared<vyri2c::VirtualClock>();
        vyrsim::KitOptions options;
        options.line_rate = true;
        options.max_catch_up.reset();
        auto kit = std::make_shared<vyrsim::Kit>(clock, options);
        vyri2c::SC18IM704PWJ bridge(chip().I2C_ADDR(), std::make_unique<vyrsim::SimLink>(kit));

        RunState run;
        configure_chip_for_monitoring(bridge, chip(), *clock, run.registers_backup);
        run.i5v_cc_mA = 10;
        auto record = init_data_log_dict();
        const PassInputs inputs{{"1e-9", "1e-9", "1e-9"}, true};
        const auto started = kit->chip().apm_results();
        const auto end = clock->now() + 10min;
        std::int64_t polls = 0;
        std::int64_t passes = 0;
        while (clock->now() < end) {
            ++polls;
            if (interrupt_ready(bridge)) {
                interrupt_pass(bridge, chip(), run, record, inputs, panel_formats(), clock->now());
                ++passes;
            }
            clock->sleep_for(50ms);
        }
        restore_registers(bridge, chip(), run.registers_backup);
        state.counters["windows"] = static_cast<double>(kit->chip().apm_results() - started);
        state.counters["passes"] = static_cast<double>(passes);
        state.counters["missed"] = static_cast<double>(kit->chip().apm_results_missed());
        state.counters["polls"] = static_cast<double>(polls);
    }
}
BENCHMARK(BM_TenMinuteRunOnKit)->Unit(benchmark::kMillisecond)->Iterations(1);

// A seven-combination characterisation in virtual time at the kit's byte times: the run's own time
// per combination, from its image's write to the set-up put back (read-back and pause included).
void BM_CharacterisationOverhead(benchmark::State& state) {
    vyri2c::Value sweep = vyri2c::read_yaml_file(fixtures::source_file("examples/config_reset.yaml"));
    for (auto& entry : sweep.as_map())
        if (entry.key.str() == "SRC1_MPPT_RATIO") entry.value = vyri2c::List{35, 50, 65, 70, 75, 80, 85};
    CharacterisationSettings settings;
    settings.windows = 5;
    settings.settle_s = 1.0;
    const auto plan = *check_characterisation(sweep, {}, settings).plan;
    CharacterisationInputs inputs;
    inputs.pass.alpha_texts = {"1e-9", "1e-9", "1e-9"};
    inputs.formats = panel_formats();
    for (auto _ : state) {
        vyrsim::KitOptions options;
        options.line_rate = true;
        options.max_catch_up.reset();
        auto clock = std::make_shared<vyri2c::VirtualClock>();
        auto kit = std::make_shared<vyrsim::Kit>(clock, options);
        vyri2c::SC18IM704PWJ bridge(chip().I2C_ADDR(), std::make_unique<vyrsim::SimLink>(kit));
        // Each combination starts with its image's burst (S, address, 50 bytes) and ends its set-up
        // with CTRL 1 on its own; settle and windows follow.
        const int ctrl = chip().REG()["CTRL"].address;
        std::vector<vyri2c::Nanos> bursts;
        std::vector<vyri2c::Nanos> loads;
        kit->set_frame_observer([&](std::span<const std::uint8_t> frame, auto) {
            if (frame.size() > 50 && frame[0] == 'S' && frame[2] == 50) bursts.push_back(clock->now());
            if (frame.size() == 6 && frame[0] == 'S' && frame[2] == 2 && frame[3] == ctrl && frame[4] == 1)
                loads.push_back(clock->now());
        });
        benchmark::DoNotOptimize(run_characterisation(plan, bridge, chip(), *clock, inputs));
        // The run's first CTRL write ends its own set-up, before the first combination; the last
        // burst and CTRL write are the restore's.
        const std::size_t combinations = bursts.size() - 1;
        double overhead_s = 0;
        for (std::size_t i = 0; i < combinations; ++i)
            overhead_s += std::chrono::duration<double>(loads.at(i + 1) - bursts[i]).count();
        state.counters["overhead_ms_per_combination"] = overhead_s * 1000 / static_cast<double>(combinations);
        state.counters["combinations"] = static_cast<double>(combinations);
    }
}
BENCHMARK(BM_CharacterisationOverhead)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

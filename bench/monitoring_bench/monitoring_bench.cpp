// The monitoring run's two budgets: one interrupt pass under 1 ms of CPU time, and no APM window
// missed by the loop over 10 minutes against the simulated kit.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>

#include "register_file_driver.hpp"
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
        vyr_panels::load_panel_description(vyr_panels::source_tree_panel_file()).monitoring_frame_configs);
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

}  // namespace

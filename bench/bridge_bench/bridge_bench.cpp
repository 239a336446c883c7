// The price of trusting replies on the line: each connection's alignment check and the quiet time
// after each reply, beside the same transfers without them, against a kit at 9600 baud. And the
// price of the bus log on the 49-register read: without it, with a window's log closed, and
// recorded as vyrctl --trace records it, on that line and in process (the CPU alone).
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>
#include <string>

#include "simulator_process.hpp"
#include "vyri2c/bridges/sc18im704pwj.hpp"
#include "vyri2c/bus_trace/bus_entry_text.hpp"
#include "vyri2c/bus_trace/bus_tap.hpp"
#include "vyri2c/bus_trace/traced_link.hpp"
#include "vyrserial/ports.hpp"
#include "vyrsim/sim_link.hpp"

namespace {

const std::string& kit_port() {
    static fixtures::SimulatorProcess sim({"--line-rate"});
    return sim.port();
}

const vyri2c::PortCatalogue& ports() {
    static const vyri2c::PortCatalogue catalogue = vyrserial::port_catalogue();
    return catalogue;
}

void BM_OpenOnly(benchmark::State& state) {
    for (auto _ : state) vyri2c::SC18IM704PWJ bridge(81, ports(), kit_port());
}

void BM_OpenAndCheckAlignment(benchmark::State& state) {
    for (auto _ : state) {
        vyri2c::SC18IM704PWJ bridge(81, ports(), kit_port());
        bridge.check_alignment();
    }
}

// The driver's read of the 49-register image: the frame, the reply, then the quiet time.
void BM_ReadImage(benchmark::State& state) {
    vyri2c::SC18IM704PWJ bridge(81, ports(), kit_port());
    for (auto _ : state) benchmark::DoNotOptimize(bridge.read_n_registers(0, 49));
}

// The same frame and reply taken straight from the link, as the driver read before.
void BM_ReadImageWithoutQuietTime(benchmark::State& state) {
    auto link = ports().open(kit_port());
    const std::vector<std::uint8_t> frame{0x53, 0xA2, 0x01, 0x00, 0x53, 0xA3, 49, 0x50};
    for (auto _ : state) {
        link->discard_input();
        link->write(frame, vyri2c::SC18IM704PWJ::WRITE_TIMEOUT);
        for (int i = 0; i < 49; ++i) benchmark::DoNotOptimize(link->read_byte(vyri2c::SC18IM704PWJ::READ_TIMEOUT));
    }
}

enum Recording { NONE, LOG_CLOSED, TRACED };

// Each entry made into its line, as vyrctl --trace writes it.
std::shared_ptr<const vyri2c::BusRecorder> line_recorder() {
    return std::make_shared<vyri2c::BusRecorder>([](vyri2c::BusEntry entry) {
        auto line = vyri2c::entry_line(entry);
        benchmark::DoNotOptimize(line);
    });
}

std::unique_ptr<vyri2c::SerialLink> kit_link(bool in_process) {
    if (!in_process) return ports().open(kit_port());
    static const auto kit = std::make_shared<vyrsim::Kit>(std::make_shared<vyri2c::VirtualClock>());
    return std::make_unique<vyrsim::SimLink>(kit);
}

// range(0): the Recording; range(1): 1 for the in-process kit on a virtual clock.
void BM_ReadImageRecorded(benchmark::State& state) {
    const auto recording = static_cast<Recording>(state.range(0));
    auto link = kit_link(state.range(1) != 0);
    vyri2c::BusTap tap(100000);
    if (recording == LOG_CLOSED) link = tap.tap(std::move(link), "kit");
    if (recording == TRACED) link = vyri2c::traced_link(line_recorder(), std::move(link), "kit");
    vyri2c::SC18IM704PWJ bridge(81, std::move(link));
    for (auto _ : state) benchmark::DoNotOptimize(bridge.read_n_registers(0, 49));
}

BENCHMARK(BM_OpenOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenAndCheckAlignment)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadImage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadImageWithoutQuietTime)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadImageRecorded)
    ->ArgNames({"recording", "in_process"})
    ->ArgsProduct({{NONE, LOG_CLOSED, TRACED}, {0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ReadImageRecorded)
    ->ArgNames({"recording", "in_process"})
    ->ArgsProduct({{NONE, LOG_CLOSED, TRACED}, {1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

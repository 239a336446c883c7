// The price of trusting replies on the line: each connection's alignment check and the quiet time
// after each reply, beside the same transfers without them, against a kit at 9600 baud.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>
#include <string>

#include "simulator_process.hpp"
#include "vyri2c/bridges/sc18im704pwj.hpp"
#include "vyrserial/ports.hpp"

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

BENCHMARK(BM_OpenOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenAndCheckAlignment)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadImage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadImageWithoutQuietTime)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Cost of the chip model's nearest-entry search and of the thermistor encoder and decoder.
#include <benchmark/benchmark.h>

#include "vyri2c/chips/vyr58641b.hpp"

namespace {

using vyri2c::Value;
using vyri2c::VYR58641B;

void BM_LutValueToIndex128(benchmark::State& state) {
    const auto& table = VYR58641B::get().VOVCH_LIST();
    // Near the top, so the search runs over the whole table.
    const Value voltage(4.59);
    for (auto _ : state) benchmark::DoNotOptimize(VYR58641B::LUT_value_to_index(table, voltage));
}
BENCHMARK(BM_LutValueToIndex128);

void BM_TemperatureEncoder(benchmark::State& state) {
    const auto& chip = VYR58641B::get();
    const Value temp(-25.0);
    const vyri2c::Thermistor model;
    for (auto _ : state) benchmark::DoNotOptimize(chip.TEMPCOLDCH_setter(temp, model));
}
BENCHMARK(BM_TemperatureEncoder);

void BM_TemperatureDecoder(benchmark::State& state) {
    const auto& chip = VYR58641B::get();
    const Value reg(209);
    const vyri2c::Thermistor model;
    for (auto _ : state) benchmark::DoNotOptimize(chip.TEMPCOLDCH_to_temperature(reg, model));
}
BENCHMARK(BM_TemperatureDecoder);

}  // namespace

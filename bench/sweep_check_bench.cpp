// The sweep's check before the port opens, for sweeps of many listed values: the largest file the
// reader takes must be checked in about a second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "source_tree.hpp"
#include "vyri2c/config/config_check.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"

using namespace vyri2c;

namespace {

// The example with the key's line replaced by a list of count values, first + i * step.
Value sweep(const std::string& key, double first, double step, std::int64_t count) {
    std::ifstream in(fixtures::source_file("examples/config_reset.yaml"));
    std::string text;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key + ":", 0) != 0) {
            text += line + "\n";
            continue;
        }
        text += key + ": [";
        for (std::int64_t i = 0; i < count; ++i) text += fmt::format("{:.4f}, ", first + static_cast<double>(i) * step);
        text += "]\n";
    }
    return parse_yaml(text);
}

void check(benchmark::State& state, const Value& config) {
    for (auto _ : state) {
        ConfigCheck result = check_vyr58641b_sweep(config);
        if (result.refusal) state.SkipWithError(result.refusal->c_str());
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A threshold read by one encoder.
void sweep_check_vovdis(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    check(state, sweep("VOVDIS", 2.4, 1.1 / static_cast<double>(count), count));
}
BENCHMARK(sweep_check_vovdis)->Arg(8'000)->Arg(240'000)->Unit(benchmark::kMillisecond);

// The thermistor's beta, read by the four temperature encoders.
void sweep_check_beta(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    check(state, sweep("BETA", 3000.0, 1000.0 / static_cast<double>(count), count));
}
BENCHMARK(sweep_check_beta)->Arg(8'000)->Arg(240'000)->Unit(benchmark::kMillisecond);

}  // namespace

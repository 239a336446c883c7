// The sweep's check before the port opens, for sweeps of many listed values: the largest file the
// reader takes must be checked in about a second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "source_tree.hpp"
#include "vyri2c/config/config_check.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"

using namespace vyri2c;

namespace {

// A key's line replaced by a list of count values, first + i * step.
struct Listed {
    std::string key;
    double first;
    double step;
    std::int64_t count;
};

// The example with the keys' lines replaced by their lists.
Value sweep(const std::vector<Listed>& lists) {
    std::ifstream in(fixtures::source_file("examples/config_reset.yaml"));
    std::string text;
    for (std::string line; std::getline(in, line);) {
        auto listed = std::find_if(lists.begin(), lists.end(),
                                   [&line](const Listed& l) { return line.rfind(l.key + ":", 0) == 0; });
        if (listed == lists.end()) {
            text += line + "\n";
            continue;
        }
        text += listed->key + ": [";
        for (std::int64_t i = 0; i < listed->count; ++i)
            text += fmt::format("{:.4f}, ", listed->first + static_cast<double>(i) * listed->step);
        text += "]\n";
    }
    return parse_yaml(text);
}

Value sweep(const std::string& key, double first, double step, std::int64_t count) {
    return sweep({{key, first, step, count}});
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

// Two thresholds that the interlock rules compare: every combination of their lists is gone
// through, none breaking a rule (range(0) values each, range(0) squared combinations).
void sweep_check_threshold_pairs(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    const double width = static_cast<double>(count);
    const Value config = sweep({{"VOVDIS", 2.4, 0.1 / width, count}, {"VCHRDY", 3.0, 0.7 / width, count}});
    if (!check_vyr58641b_sweep(config).rule_breaks.empty()) state.SkipWithError("a combination breaks a rule");
    check(state, config);
}
BENCHMARK(sweep_check_threshold_pairs)->Arg(100)->Arg(1'000)->Unit(benchmark::kMillisecond);

}  // namespace

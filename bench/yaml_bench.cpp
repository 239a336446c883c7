// YAML reading of hostile documents: each must be refused or read within 1 s and 200 MB.
// Peak memory per case: run one case alone under /usr/bin/time -v.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "vyri2c/core/errors.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"

using namespace vyri2c;

namespace {

// Refused documents count as read: the time to the refusal is what is measured.
void read_all(benchmark::State& state, const std::string& doc) {
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(parse_yaml(doc));
        } catch (const YamlError&) {
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
}

std::string sexagesimal(std::size_t bytes, const char* tail) {
    std::string doc = "v: 1";
    while (doc.size() < bytes) doc += ":59";
    return doc + tail + "\n";
}

// 1:59:59:...; as an integer it overflows, as a float it reads as inf.
void sexagesimal_int(benchmark::State& state) {
    read_all(state, sexagesimal(static_cast<std::size_t>(state.range(0)), ""));
}
BENCHMARK(sexagesimal_int)->Arg(9'000)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void sexagesimal_float(benchmark::State& state) {
    read_all(state, sexagesimal(static_cast<std::size_t>(state.range(0)), ".5"));
}
BENCHMARK(sexagesimal_float)->Arg(9'000)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// A 64 KiB text repeated through aliases: 200 copies are read, 30,000 (190 KB of file) refused.
void alias_bomb(benchmark::State& state) {
    std::string doc = "text: &t " + std::string(64 * 1024, 'x') + "\nlist: [";
    for (std::int64_t i = 0; i < state.range(0); ++i) doc += "*t, ";
    read_all(state, doc + "]\n");
}
BENCHMARK(alias_bomb)->Arg(200)->Arg(30'000)->Unit(benchmark::kMillisecond);

// 300 anchored collections around a 10 MB text.
void nested_anchors(benchmark::State& state) {
    const auto levels = static_cast<std::size_t>(state.range(0));
    std::string doc = "nested: ";
    for (std::size_t i = 0; i < levels; ++i) doc += "&a" + std::to_string(i) + " [";
    read_all(state, doc + std::string(10'000'000, 'y') + std::string(levels, ']') + "\n");
}
BENCHMARK(nested_anchors)->Arg(300)->Unit(benchmark::kMillisecond);

// Integer keys that all land in one bucket of an identity-hashed table grown to their count.
void colliding_keys(benchmark::State& state) {
    const auto keys = static_cast<std::size_t>(state.range(0));
    std::unordered_multimap<std::size_t, std::size_t> table;
    for (std::size_t i = 0; i < keys; ++i) table.emplace(i, i);
    const auto step = static_cast<std::int64_t>(table.bucket_count());
    std::string doc;
    for (std::size_t i = 0; i < keys; ++i)
        doc += std::to_string(static_cast<std::int64_t>(i) * step) + ": 0\n";
    read_all(state, doc);
}
BENCHMARK(colliding_keys)->Arg(62'400)->Unit(benchmark::kMillisecond);

}  // namespace

// The live plots' budgets without Qt: a pass appended to every series (under 50 us), a view of a
// day of every series, the memory a day of them takes, and a day's data log replayed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "heap_count.hpp"
#include "vyr_monitoring/data_log_replay.hpp"
#include "vyr_monitoring/data_logging_record.hpp"
#include "vyr_monitoring/run_series.hpp"
#include "vyr_monitoring/span_statistics.hpp"

namespace {

using namespace vyr_monitoring;
using Pass = std::array<double, RUN_CHANNEL_COUNT>;

constexpr double WINDOW_S = 0.233;
constexpr double DAY_S = 24 * 3600;
constexpr auto DAY_PASSES = static_cast<std::int64_t>(DAY_S / WINDOW_S);

// A day of passes: noisy harvester, load and charger powers with rare spikes, and a storage
// voltage drifting slowly, so that the pyramid's buckets see varied extremes.
const std::vector<Pass>& day_of_passes() {
    static const std::vector<Pass> passes = [] {
        std::mt19937 random(42);
        std::normal_distribution<double> noise(0.0, 1.0);
        std::bernoulli_distribution spike(0.001);
        std::vector<Pass> day;
        day.reserve(static_cast<std::size_t>(DAY_PASSES));
        for (std::int64_t i = 0; i < DAY_PASSES; ++i) {
            const double hour = static_cast<double>(i) * WINDOW_S / 3600;
            day.push_back({std::max(0.0, 2e-3 * (1 + 0.1 * noise(random)) * (spike(random) ? 5 : 1)),
                           std::max(0.0, 5e-4 * (1 + 0.1 * noise(random))),
                           std::max(0.0, 1e-3 * (1 + 0.2 * noise(random)) * (spike(random) ? 20 : 1)),
                           spike(random) ? 0.18 : 0.0,
                           3.3 + 0.2 * std::sin(hour / 24 * 6.283) + 0.002 * noise(random)});
        }
        return day;
    }();
    return passes;
}

RunSeries day_of_series() {
    RunSeries series;
    const auto& passes = day_of_passes();
    for (std::size_t i = 0; i < passes.size(); ++i)
        series.add_pass(static_cast<double>(i) * WINDOW_S, passes[i], false);
    return series;
}

// One pass into all five series, a day of them in a row so that the series reach a day's size.
void BM_AppendPass(benchmark::State& state) {
    const auto& passes = day_of_passes();
    RunSeries series;
    std::size_t i = 0;
    for (auto _ : state) {
        series.add_pass(static_cast<double>(i) * WINDOW_S, passes[i % passes.size()], false);
        ++i;
    }
}
BENCHMARK(BM_AppendPass)->Iterations(DAY_PASSES)->Unit(benchmark::kMicrosecond);

// The slowest of a day's passes, each timed on its own: the series' occasional larger steps (a
// new level, a new block of points), and whatever else the machine did meanwhile.
void BM_SlowestPassOfADay(benchmark::State& state) {
    const auto& passes = day_of_passes();
    double slowest_s = 0;
    for (auto _ : state) {
        RunSeries series;
        slowest_s = 0;
        for (std::size_t i = 0; i < passes.size(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            series.add_pass(static_cast<double>(i) * WINDOW_S, passes[i], false);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            slowest_s = std::max(slowest_s, took.count());
        }
    }
    state.counters["slowest_us"] = slowest_s * 1e6;
}
BENCHMARK(BM_SlowestPassOfADay)->Iterations(1)->Unit(benchmark::kMillisecond);

// The view a redraw asks for: every series over the span at 1600 pixel columns; the span is the
// whole day, or an hour in its middle.
void BM_ViewOfEverySeries(benchmark::State& state) {
    static const RunSeries series = day_of_series();
    const auto span = static_cast<double>(state.range(0));
    const double t0 = (DAY_S - span) / 2;
    std::size_t points = 0;
    for (auto _ : state) {
        points = 0;
        for (std::size_t c = 0; c < RUN_CHANNEL_COUNT; ++c) {
            const SeriesView view = series[static_cast<RunChannel>(c)].view(t0, t0 + span, 1600);
            points += view.points.size();
            benchmark::DoNotOptimize(view.points.data());
        }
    }
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_ViewOfEverySeries)->Arg(static_cast<int>(DAY_S))->Arg(3600)->Unit(benchmark::kMicrosecond);

// The markers' statistics over the whole day, from its exact windows: budget 50 ms.
void BM_DayBetweenMarkers(benchmark::State& state) {
    static const RunSeries series = day_of_series();
    for (auto _ : state) benchmark::DoNotOptimize(span_statistics(series, 0.1, DAY_S - 0.1));
}
BENCHMARK(BM_DayBetweenMarkers)->Unit(benchmark::kMillisecond);

// What a day of every series holds on the heap.
void BM_DayOfEverySeriesMemory(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::size_t before = plot_series_bench::heap_bytes();
        const RunSeries series = day_of_series();
        bytes = plot_series_bench::heap_bytes() - before;
        benchmark::DoNotOptimize(&series);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["bytes_per_pass"] = static_cast<double>(bytes) / static_cast<double>(DAY_PASSES);
}
BENCHMARK(BM_DayOfEverySeriesMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// A file removed when the program ends.
struct TemporaryFile {
    std::filesystem::path path;
    ~TemporaryFile() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
};

// A day's data log as the runs write it.
const std::filesystem::path& day_of_log() {
    static const TemporaryFile file{[] {
        const auto path = std::filesystem::temp_directory_path() / "plot_series_bench_day_data.csv";
        std::string text = "\xEF\xBB\xBF";
        for (std::size_t i = 0; i < DATA_LOGGING_FIELDS.size(); ++i)
            text += std::string(i > 0 ? "," : "") + DATA_LOGGING_FIELDS[i];
        text += "\r\n";
        double j1 = 0, j2 = 0, jl = 0;
        const auto& passes = day_of_passes();
        for (std::size_t i = 1; i < passes.size(); ++i) {
            const Pass& p = passes[i];
            j1 += p[0] * WINDOW_S;
            j2 += p[1] * WINDOW_S;
            jl += p[2] * WINDOW_S;
            text += fmt::format("{:.3f},{},{},{},{},{},{},{},{},{},{},{},1.234,CV,{:.3f},25.0\r\n",
                                static_cast<double>(i) * WINDOW_S, static_cast<int>(p[0] * 1e6), scientific_4(p[0]),
                                scientific_4(j1), static_cast<int>(p[1] * 1e6), scientific_4(p[1]), scientific_4(j2),
                                scientific_4(p[0] + p[1]), scientific_4(j1 + j2), static_cast<int>(p[2] * 1e6),
                                scientific_4(p[2]), scientific_4(jl), p[4]);
        }
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }()};
    return file.path;
}

// The replay of a day's log: its time, the heap its series hold and the most used while reading.
void BM_ReplayDayOfLog(benchmark::State& state) {
    const auto& file = day_of_log();
    std::size_t rows = 0, held = 0, peak = 0;
    for (auto _ : state) {
        const std::size_t before = plot_series_bench::heap_bytes();
        plot_series_bench::reset_heap_peak();
        const ReplayedLog log = read_data_log(file);
        held = plot_series_bench::heap_bytes() - before;
        peak = plot_series_bench::heap_peak() - before;
        rows = log.series[0].size();
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(file));
    state.counters["held_bytes"] = static_cast<double>(held);
    state.counters["peak_bytes"] = static_cast<double>(peak);
}
BENCHMARK(BM_ReplayDayOfLog)->Unit(benchmark::kMillisecond);

}  // namespace

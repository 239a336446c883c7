// Configuration file speed: reading and applying the example, and writing the settings.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "config_reset_frames.hpp"
#include "source_tree.hpp"
#include "vyri2c/config/config_file.hpp"
#include "vyri2c/config/vyr58641b_controller.hpp"

using namespace vyri2c;

namespace {

const std::filesystem::path EXAMPLE =
    fixtures::source_file("examples/config_reset.yaml");

std::filesystem::path scratch_file() {
    return std::filesystem::temp_directory_path() / "vyr_config_bench.yaml";
}

void read_and_apply(benchmark::State& state) {
    for (auto _ : state) {
        VYR58641B_Controller controller;
        controller.apply_yaml_config(VYR58641B_Controller::read_yaml(EXAMPLE));
        benchmark::DoNotOptimize(controller.cfg.register_values_to_list());
    }
}
BENCHMARK(read_and_apply)->Unit(benchmark::kMicrosecond);

void file_text(benchmark::State& state) {
    const auto frames = examples::reset_config_frames();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            config_file_text(examples::DISPLAY_NAME, frames, vyr58641_combobox_to_yaml()));
}
BENCHMARK(file_text)->Unit(benchmark::kMicrosecond);

// Includes flushing the new file to the disk before it replaces the old one.
void write_file(benchmark::State& state) {
    const auto frames = examples::reset_config_frames();
    const auto path = scratch_file();
    for (auto _ : state)
        write_config_file(path, examples::DISPLAY_NAME, frames, vyr58641_combobox_to_yaml());
    std::filesystem::remove(path);
}
BENCHMARK(write_file)->Unit(benchmark::kMicrosecond);

// What every conversion of the settings does: write the file, read it back, apply it.
void settings_to_registers(benchmark::State& state) {
    const auto frames = examples::reset_config_frames();
    const auto path = scratch_file();
    for (auto _ : state) {
        write_config_file(path, examples::DISPLAY_NAME, frames, vyr58641_combobox_to_yaml());
        VYR58641B_Controller controller;
        controller.apply_yaml_config(VYR58641B_Controller::read_yaml(path));
        benchmark::DoNotOptimize(controller.cfg.register_values_to_list());
    }
    std::filesystem::remove(path);
}
BENCHMARK(settings_to_registers)->Unit(benchmark::kMicrosecond);

}  // namespace

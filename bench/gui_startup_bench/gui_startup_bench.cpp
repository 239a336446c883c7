// Start-up time of the GUI against a plain Qt window with the same widgets: process start to the
// first idle pass of the event loop, offscreen, each in a fresh process.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "vyr_controller/framework/vyr_application.hpp"
#include "vyr_controller/framework/vyr_i2c_gui.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"
#include "vyrserial/ports.hpp"

extern char** environ;

namespace {

constexpr int FRAMES = 9;
constexpr int PARAMS_PER_FRAME = 8;  // 72 parameters, as many as the chip's write tab
const char* const KINDS[] = {"DD", "DD", "DD", "CK", "EN", "DD", "CK", "TX"};

// The write tab's panel description stands in YAML, as the application reads it.
std::string panel_description() {
    std::string text;
    for (int f = 0; f < FRAMES; ++f) {
        text += "- title: Frame " + std::to_string(f) + "\n  yaml_frame_title: F" +
                std::to_string(f) + "\n  parent_frame: page\n  frame_name: f\n  row: " +
                std::to_string(f / 3) + "\n  col: " + std::to_string(f % 3) +
                "\n  label_width: 23\n  widget_width: 13\n  relief: solid\n  borderwidth: 1\n"
                "  params:\n";
        for (int p = 0; p < PARAMS_PER_FRAME; ++p) {
            const std::string kind = KINDS[p];
            text += "    P" + std::to_string(f) + "_" + std::to_string(p) + ": {name: Parameter " +
                    std::to_string(p) + ", type: " + kind;
            if (kind == "DD") text += ", values: [0.5, 1.2, 2.5, 'OFF'], nb_format: '.2f'";
            if (kind == "EN") text += ", values: 10000, nb_format: '.0f'";
            text += ", info: Help text of the parameter}\n";
        }
    }
    return text;
}

int run_gui(int argc, char** argv) {
    auto system_ports = vyrserial::early_system_ports();
    vyr_framework::VyrApplication app(argc, argv);
    vyr_framework::GuiEnvironment environment;
    auto ports = std::make_shared<vyri2c::PortCatalogue>(vyrserial::port_catalogue());
    environment.list_ports = system_ports;
    environment.open_link = [ports](const std::string& name) { return ports->open(name); };
    vyr_framework::VyrI2cGui gui(vyr_framework::Constants{}, environment);
    auto* page = new QWidget;
    auto* page_grid = new QGridLayout(page);
    auto* frames_area = new QWidget(page);
    page_grid->addWidget(frames_area, 0, 0);
    const auto frames = vyri2c::parse_yaml(panel_description());
    for (const auto& frame : frames.as_list()) {
        gui.config_frames_write.push_back(
            std::make_unique<vyr_framework::ConfigFrame>(frames_area, frame, 10, 10));
    }
    gui.controls_list_write = vyr_framework::cfg_to_controls_list(gui.config_frames_write);
    gui.bind_right_clic_to_controls_list(gui.controls_list_write);
    auto* logo = new QLabel(page);
    logo->setPixmap(gui.logo_image);
    page_grid->addWidget(logo, 0, 1, Qt::AlignTop);
    gui.notebook->addTab(page, "Write Registers");
    gui.about_btn_init(gui.CONSTANTS.MAIN_TITLE);
    gui.prepare_event_loop();
    QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
    return QApplication::exec();
}

int run_plain(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    auto* grid = new QGridLayout(&window);
    auto* top = new QWidget(&window);
    auto* top_grid = new QGridLayout(top);
    top_grid->addWidget(new QLabel("COM Port", top), 0, 0);
    top_grid->addWidget(new QComboBox(top), 0, 1);
    top_grid->addWidget(new QPushButton("Rescan", top), 0, 2);
    top_grid->addWidget(new QPushButton("About", top), 0, 3);
    grid->addWidget(top, 0, 0);
    auto* tabs = new QTabWidget(&window);
    auto* page = new QWidget;
    auto* page_grid = new QGridLayout(page);
    for (int f = 0; f < FRAMES; ++f) {
        auto* frame = new QWidget(page);
        auto* frame_grid = new QGridLayout(frame);
        frame_grid->addWidget(new QLabel("Frame", frame), 0, 0, 1, 2);
        for (int p = 0; p < PARAMS_PER_FRAME; ++p) {
            frame_grid->addWidget(new QLabel("Parameter", frame), p + 1, 0);
            const std::string kind = KINDS[p];
            QWidget* control = nullptr;
            if (kind == "DD") {
                auto* box = new QComboBox(frame);
                box->addItems({"0.50", "1.20", "2.50", "OFF"});
                control = box;
            } else if (kind == "CK") {
                control = new QCheckBox(frame);
            } else if (kind == "EN") {
                control = new QLineEdit("10000", frame);
            } else {
                control = new QLabel("No Value.", frame);
            }
            frame_grid->addWidget(control, p + 1, 1);
        }
        page_grid->addWidget(frame, f / 3, f % 3);
    }
    tabs->addTab(page, "Write Registers");
    grid->addWidget(tabs, 1, 0);
    window.show();
    QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
    return QApplication::exec();
}

// Runs this program in the given mode and waits for it to end.
void spawn_self(benchmark::State& state, const char* mode) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<char*> argv = {const_cast<char*>(self.c_str()), const_cast<char*>(mode), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        state.SkipWithError("cannot start the child process");
        return;
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the child failed");
}

void BM_GuiStartup(benchmark::State& state) {
    for (auto _ : state) spawn_self(state, "--gui");
}

void BM_PlainQtStartup(benchmark::State& state) {
    for (auto _ : state) spawn_self(state, "--plain");
}

BENCHMARK(BM_GuiStartup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_PlainQtStartup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--gui") return run_gui(argc, argv);
    if (argc > 1 && std::string(argv[1]) == "--plain") return run_plain(argc, argv);
    // Children run offscreen and keep their configuration files out of the user's folder.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const auto scratch = std::filesystem::temp_directory_path() / "vyr_gui_startup_bench";
    std::filesystem::create_directories(scratch);
    setenv("XDG_CONFIG_HOME", scratch.c_str(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

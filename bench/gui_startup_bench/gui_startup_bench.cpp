// Start-up time of vyr58641-gui's window against a plain Qt window with the same widgets showing the
// same texts: process start to the event loop's first pass after the window's first paint,
// offscreen, each in a fresh process with an empty configuration folder.
//
// The plain window once showed placeholders ("Parameter name" on every label), and the ratio moved
// by 0.05 with the length of that one text: shaping and painting text is most of what Qt does for
// these widgets. It now shows the window's texts, wraps the labels the window wraps, and is squeezed
// to the window's size (its grids alone made it twice as wide, a larger surface to fill).
// Medians in the release preset's build on the 2-core development machine, otherwise idle, three
// runs each: with placeholders 1.33-1.35, and 1.31-1.34 once the panel description is read without
// copies or a remapped buffer, choice texts are formatted without a heap buffer, and the icon and
// logo are read as PNG without loading Qt's image-format plugins; with the window's texts 1.25-1.26
// before that work and 1.19-1.25 after it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "median_ratio_reporter.hpp"
#include "plain_window.hpp"
#include "vyr_controller/application/vyr58641_gui.hpp"
#include "vyr_controller/framework/vyr_application.hpp"
#include "widget_census.hpp"
#include "vyrserial/ports.hpp"

extern char** environ;

namespace {

using namespace gui_startup_bench;

constexpr double BUDGET = 1.5;
constexpr int REPETITIONS = 25;
constexpr const char* GUI_BENCHMARK = "BM_GuiStartup";
constexpr const char* PLAIN_BENCHMARK = "BM_PlainQtStartup";

// A child's command line: "--gui" or "--plain CENSUS" (the window's census, as the plain window's
// plan), then optionally "--census FILE" to write the built window's census there.
struct Child {
    bool gui = false;
    std::string census_of_gui;
    std::string census_file;
};

std::optional<Child> child_of(const std::vector<std::string>& arguments) {
    Child child;
    std::size_t next = 1;
    if (arguments.size() > 1 && arguments[1] == "--gui") {
        child.gui = true;
        next = 2;
    } else if (arguments.size() > 2 && arguments[1] == "--plain") {
        child.census_of_gui = arguments[2];
        next = 3;
    } else {
        return std::nullopt;
    }
    if (arguments.size() > next + 1 && arguments[next] == "--census") child.census_file = arguments[next + 1];
    return child;
}

// Ends the process, without tearing the window down, at the first pass of the event loop after
// the window's first paint. A zero timer started at once would fire before the window is even
// exposed: Qt's glib event dispatcher serves timers before window-system events.
class FirstIdleAfterPaint : public QObject {
public:
    FirstIdleAfterPaint(QWidget& window, const std::string& census_file) {
        idle_.setSingleShot(true);
        connect(&idle_, &QTimer::timeout, [&window, census_file] {
            if (!census_file.empty()) std::ofstream(census_file) << census_text(take_census(window));
            std::fflush(nullptr);
            std::_Exit(0);
        });
        window.installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !idle_.isActive()) idle_.start(0);
        return false;
    }

private:
    QTimer idle_;
};

int run_until_idle(QWidget& window, const std::string& census_file) {
    const FirstIdleAfterPaint idle(window, census_file);
    return QApplication::exec();
}

// As vyr58641-gui starts it, on this machine's ports.
int run_gui(int argc, char** argv, const std::string& census_file) {
    auto system_ports = vyrserial::early_system_ports();
    vyr_framework::VyrApplication app(argc, argv);
    vyr_framework::GuiEnvironment environment;
    auto ports = std::make_shared<vyri2c::PortCatalogue>(vyrserial::port_catalogue());
    environment.list_ports = system_ports;
    environment.open_link = [ports](const std::string& name) { return ports->open(name); };
    const auto window = vyr_application::make_vyr58641_window(std::move(environment));
    window->prepare_event_loop();
    return run_until_idle(*window, census_file);
}

int run_plain(int argc, char** argv, const std::string& census_of_gui, const std::string& census_file) {
    QApplication app(argc, argv);
    const auto window = build_plain_window(parse_census(census_of_gui));
    window->show();
    return run_until_idle(*window, census_file);
}

std::filesystem::path scratch_folder;

// Children read and write configuration files in a new, empty folder.
std::filesystem::path fresh_config_folder() {
    static int made = 0;
    const auto folder = scratch_folder / ("config_" + std::to_string(made++));
    std::filesystem::create_directories(folder);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    return folder;
}

// Runs this program with the arguments, its standard output (the window's console messages) and,
// unless kept, its errors (Qt's warnings about the offscreen platform) put away, and waits; true
// when it ended with status 0.
bool run_self(const std::vector<std::string>& arguments, bool keep_errors) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<char*> argv = {const_cast<char*>(self.c_str())};
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (!keep_errors) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void startup(benchmark::State& state, const std::vector<std::string>& arguments) {
    const auto folder = fresh_config_folder();
    for (auto _ : state) {
        if (!run_self(arguments, false)) state.SkipWithError("the child failed");
    }
    std::filesystem::remove_all(folder);
}

// The census of the window a child builds; nothing when it fails, whose errors are shown.
std::optional<std::string> census_of(std::vector<std::string> arguments) {
    fresh_config_folder();
    const auto output = scratch_folder / "census.txt";
    arguments.insert(arguments.end(), {"--census", output.string()});
    if (!run_self(arguments, true)) return std::nullopt;
    std::ifstream in(output);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The floor is only a floor if it has the window's widgets: both are counted as built, before timing.
std::optional<std::string> checked_census() {
    const auto gui = census_of({"--gui"});
    if (!gui) {
        std::cerr << "The window did not start.\n";
        return std::nullopt;
    }
    const auto plain = census_of({"--plain", *gui});
    if (!plain || *plain != *gui) {
        std::cerr << "The plain window's widgets differ from the window's.\nWindow:\n"
                  << *gui << "Plain window:\n"
                  << plain.value_or("(did not start)\n");
        return std::nullopt;
    }
    std::cout << "Both windows: " << census_summary(parse_census(*gui)) << '\n';
#ifndef NDEBUG
    std::cout << "Built without optimisation: the ratio is comparable with the budget in the release preset's build.\n";
#endif
    return gui;
}

int run_benchmarks(int argc, char** argv) {
    // Alternating the two, rather than one after the other, keeps a drift of the machine's load
    // out of the ratio.
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> arguments(argv, argv + argc);
    arguments.insert(arguments.begin() + 1, interleave.data());
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;

    const auto census = checked_census();
    if (!census) return 1;
    for (const auto& [name, child] : {std::pair{GUI_BENCHMARK, std::vector<std::string>{"--gui"}},
                                      std::pair{PLAIN_BENCHMARK, std::vector<std::string>{"--plain", *census}}}) {
        benchmark::RegisterBenchmark(name, startup, child)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1)
            ->Repetitions(REPETITIONS)
            ->ReportAggregatesOnly(true);
    }
    MedianRatioReporter reporter(GUI_BENCHMARK, PLAIN_BENCHMARK, BUDGET);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto child = child_of(std::vector<std::string>(argv, argv + argc))) {
        if (child->gui) return run_gui(argc, argv, child->census_file);
        return run_plain(argc, argv, child->census_of_gui, child->census_file);
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::string folder_template = (std::filesystem::temp_directory_path() / "vyr_gui_startup_bench.XXXXXX").string();
    if (!mkdtemp(folder_template.data())) {
        std::perror("vyr_gui_startup_bench");
        return 1;
    }
    scratch_folder = folder_template;
    const int status = run_benchmarks(argc, argv);
    std::filesystem::remove_all(scratch_folder);
    return status;
}

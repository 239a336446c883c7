#include "window_on_kit.hpp"

#include <QCoreApplication>
#include <cstdlib>

#include "vyrserial/ports.hpp"
#include "vyrsim/sim_link.hpp"
#include "widget_actions.hpp"

namespace screenshots {

namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t KIT_SEED = 58641;
// The monitoring loop's pause between polls.
constexpr auto POLL_STEP = 50ms;

}  // namespace

WindowOnKit window_on_kit(const std::filesystem::path& settings_folder, const std::optional<std::string>& port) {
    // Read whenever the window saves or loads its settings.
    std::filesystem::create_directories(settings_folder);
    setenv("XDG_CONFIG_HOME", settings_folder.c_str(), 1);
    WindowOnKit made;
    made.clock = std::make_shared<vyri2c::VirtualClock>();
    vyrsim::KitOptions options;
    options.seed = KIT_SEED;
    options.model.steady = true;
    // Bytes take their 9600-baud time, so that the bus log's times read as a real kit's.
    options.line_rate = true;
    // The clock jumps between pictures; the model follows it in full.
    options.max_catch_up.reset();
    made.kit = std::make_shared<vyrsim::Kit>(made.clock, options);

    auto ports = std::make_shared<vyri2c::PortCatalogue>(vyrserial::port_catalogue());
    vyrsim::add_simulated_kit(*ports, made.kit);
    vyr_framework::GuiEnvironment environment;
    environment.command_line.simulate = !port;
    environment.command_line.steady = !port;
    environment.command_line.port = port;
    // The machine's own ports would differ from one machine to the next.
    environment.list_ports = [] { return std::vector<vyr_framework::PortEntry>{}; };
    environment.open_link = [ports](const std::string& name) { return ports->open(name); };
    made.dialogs = std::make_shared<PictureDialogs>();
    environment.dialogs = made.dialogs;
    environment.bus_log_clock = made.clock;
    environment.time_of_day = [clock = made.clock] {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(clock->now());
        return START_OF_DAY.addMSecs(static_cast<int>(elapsed.count()));
    };
    made.gui = vyr_application::make_vyr58641_window(std::move(environment));
    made.dialogs->set_parent(made.gui.get());
    made.gui->monitoring_clock = made.clock;
    // The pause is the virtual clock's step in run_for: real time must not decide how many polls
    // a picture's run holds.
    made.gui->monitoring_pause = 0ms;
    made.gui->show();
    settle();
    return made;
}

void run_for(WindowOnKit& window, std::chrono::milliseconds duration) {
    const auto end = window.clock->now() + duration;
    while (window.clock->now() < end) {
        window.clock->advance(POLL_STEP);
        // The loop's next poll, then its pause.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
}

}  // namespace screenshots

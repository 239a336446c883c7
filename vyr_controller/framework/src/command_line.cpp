/*
 * Turns the program's arguments into a CommandLine and checks beforehand whether a window can be
 * shown at all. The parser knows its own options and also steps over those meant for Qt, so that a
 * mistyped word is reported instead of ignored. Errors leave parse_command_line as UsageError,
 * while missing_display returns its message, or nothing when start-up can go on.
 */
#include "vyr_controller/framework/command_line.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "vyri2c/core/echoed_text.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyr_framework {

namespace {

constexpr std::array<std::string_view, 6> DEBUG_SWITCHES = {"-d", "-D", "--d", "--D", "-debug", "-Debug"};

// Qt's own options, which QApplication takes out of the arguments: these take a value,
constexpr std::array<std::string_view, 15> QT_OPTIONS_WITH_VALUE = {
    "-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-qwindowgeometry",
    "-geometry", "-qwindowicon", "-icon", "-qwindowtitle", "-title", "-session",
    "-display", "-name", "-style", "-stylesheet"};
// and these stand alone.
constexpr std::array<std::string_view, 6> QT_SWITCHES = {"-reverse", "-widgetcount", "-nograb", "-dograb", "-sync",
                                                         "-qmljsdebugger"};

// Compares only the option's name, in its one-dash form: "--style=fusion" loses one dash, then
// everything from the equals sign, and is looked up as "-style".
template <std::size_t N>
bool among(const std::array<std::string_view, N>& names, std::string_view word) {
    // Qt also takes its options with two dashes and as -name=value.
    const std::string_view bare = word.starts_with("--") ? word.substr(1) : word;
    // Without an equals sign find gives npos, and substr then keeps the whole word.
    const std::string_view name = bare.substr(0, bare.find('='));
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

const char* const USAGE =
    "Usage: vyr58641-gui [--simulate [--steady]] [--port NAME] [-d] [--version] [--help] [Qt options]\n"
    "Configure, read and monitor the VYR58641B on its evaluation kit, or on the simulated kit.\n"
    "\n"
    "Options:\n"
    "  --simulate    list and select the simulated kit SIM\n"
    "  --steady      with --simulate: the kit's light, heat and generator held steady, so that\n"
    "                settings measured one after another compare (Characterise...)\n"
    "  --port NAME   list and select this port: ttyUSB0, /dev/ttyUSB0, COM5, pts/3 or SIM\n"
    "  -d            list every serial port, not only the kit's converter\n"
    "                (also -D, --d, --D, -debug, -Debug)\n"
    "  --version     print the program's version\n"
    "  --help        print this help\n";

CommandLine parse_command_line(const std::vector<std::string>& arguments) {
    CommandLine command_line;
    // The loop counts by index because some options also consume the word after them.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        if (std::find(DEBUG_SWITCHES.begin(), DEBUG_SWITCHES.end(), word) != DEBUG_SWITCHES.end()) {
            command_line.debug = true;
        } else if (word == "--simulate") {
            command_line.simulate = true;
        } else if (word == "--steady") {
            command_line.steady = true;
        } else if (word == "--version") {
            command_line.version = true;
        } else if (word == "--help" || word == "-h") {
            command_line.help = true;
        } else if (word == "--port") {
            // The end of the arguments and an empty word are both refused here, so a port that is
            // set is never empty and the step to the next word stays in range.
            if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
                throw vyri2c::UsageError("--port needs a port name, e.g. --port ttyUSB0");
            }
            command_line.port = arguments[++i];
        } else if (among(QT_OPTIONS_WITH_VALUE, word)) {
            // "-style fusion" spends two words, so the value is skipped and not taken for an
            // unknown argument; "-style=fusion" carries its value within itself. If the value is
            // absent at the end, the extra step just ends the loop.
            if (word.find('=') == std::string::npos) ++i;
        } else if (!among(QT_SWITCHES, word)) {
            throw vyri2c::UsageError("unknown argument '" + vyri2c::echoed(word) + "'");
        }
    }
    // Checked after the loop, so --steady may stand before or after --simulate.
    if (command_line.steady && !command_line.simulate)
        throw vyri2c::UsageError("--steady goes with --simulate: it holds the simulated kit steady");
    return command_line;
}

// Qt ends the whole process when it cannot open a display, so this has to be asked before
// QApplication is made. The environment comes in as a function, which lets a caller supply its own
// values.
std::optional<std::string> missing_display(const std::vector<std::string>& arguments, const Environment& environment) {
#if defined(__linux__)
    const auto set = [&environment](const char* name) {
        const char* value = environment(name);
        // A variable that is set but empty counts as not set.
        return value != nullptr && *value != '\0';
    };
    // A platform chosen by hand, such as offscreen, may need no display, so that choice is left to
    // Qt.
    const bool platform_chosen =
        set("QT_QPA_PLATFORM") || std::any_of(arguments.begin(), arguments.end(), [](const std::string& word) {
            return word == "-platform" || word == "--platform" || word.starts_with("-platform=") ||
                   word.starts_with("--platform=");
        });
    if (platform_chosen || set("DISPLAY") || set("WAYLAND_DISPLAY")) return std::nullopt;
    return "vyr58641-gui needs a display to show its window, and none is set (DISPLAY and WAYLAND_DISPLAY are "
           "empty); vyrctl does the same work from a terminal.";
#else
    (void)arguments;
    (void)environment;
    return std::nullopt;
#endif
}

}  // namespace vyr_framework

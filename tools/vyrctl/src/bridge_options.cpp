/*
 * Offers the command-line options that select a bridge to the chip and builds the chosen driver
 * from them. CLI11 fills a BridgeOptions struct while it parses, a callback then checks the
 * options against each other, and the command later hands the struct to open_bridge. The Raspberry
 * Pi and AD2 drivers are made there directly, while the serial bridge goes through
 * open_serial_bridge, which also explains a wrong port name and checks the replies. Each driver
 * gets the chip model's I2C address and passes through a trace wrapper with the recorder.
 */
#include "bridge_options.hpp"

#include <limits>
#include <vector>

#include "kit_ports.hpp"
#include "number_options.hpp"
#include "vyri2c/bridges/connection_failure.hpp"
#include "vyri2c/bridges/digilent_ad2.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/bridges/raspberry_pi4.hpp"
#include "vyri2c/bridges/sc18im704pwj.hpp"
#include "vyri2c/bus_trace/traced_driver.hpp"
#include "vyri2c/bus_trace/traced_link.hpp"
#include "vyri2c/chips/vyr58641b.hpp"

namespace vyrctl {

namespace {

// Ties a registered option to the one --bridge value that may go with it. The pointer does not own
// the option; the CLI::App does.
struct BridgeOption {
    const CLI::Option* option;
    const char* bridge;
};

// An option of another bridge would be ignored without a word; so would a missing port.
void check_bridge_options(const BridgeOptions& options, const std::vector<BridgeOption>& bridge_options) {
    // count() tells whether the user typed the option, so defaults do not trip the check:
    // "--bridge ad2" passes although bus holds 1, while "--bridge ad2 --bus 1" is refused.
    for (const auto& [option, bridge] : bridge_options)
        if (option->count() > 0 && options.bridge != bridge)
            throw vyri2c::UsageError(option->get_name() + " applies only to the " + bridge + " bridge");
    if (options.bridge == "sc18im704" && options.port.empty())
        throw vyri2c::UsageError("--port is required with the sc18im704 bridge");
}

}  // namespace

// Both arguments must outlive the parse: CLI11 writes the values into options, and the callback
// keeps references to the command and to options.
void add_bridge_options(CLI::App& command, BridgeOptions& options) {
    command.add_option("--bridge", options.bridge, "Bridge to the chip")
        ->check(CLI::IsMember({"sc18im704", "rpi", "ad2"}))
        ->capture_default_str();
    // Building the list is also what registers the three options. The callback takes a copy of it,
    // because this local is gone by the time the parse runs.
    const std::vector<BridgeOption> bridge_options = {
        {command.add_option("--port", options.port, "Serial port of the kit, as 'vyrctl ports' lists it (sc18im704)"),
         "sc18im704"},
        {add_int_option(command, "--bus", options.bus, 0, std::numeric_limits<int>::max(), "I2C bus number (rpi)"),
         "rpi"},
        {add_number_option(command, "--psu", options.psu, 0.5, 5.0,
                           "Supply voltage switched on before use, 0.5 to 5.0 V (ad2)"),
         "ad2"},
    };
    // Runs once the command's options are read, before the command does anything; an argument left
    // over is told first, by the parse.
    command.parse_complete_callback([&command, &options, bridge_options] {
        if (command.remaining().empty()) check_bridge_options(options, bridge_options);
    });
}

std::unique_ptr<vyri2c::SC18IM704PWJ> open_serial_bridge(const std::string& port, const vyri2c::PortCatalogue& ports,
                                                         const std::shared_ptr<const vyri2c::BusRecorder>& recorder) {
    // Declared outside the try block so that the opened link is still there to be handed to the
    // bridge below.
    std::unique_ptr<vyri2c::SerialLink> link;
    try {
        link = ports.open(port);
    } catch (const vyri2c::SerialPortError& e) {
        // A mistyped name gets the names that would do.
        if (e.cause() != vyri2c::no_such_port(vyri2c::port_device_path(port))) throw;
        // Keeps the message and the link flag of the first error and lengthens its cause with the
        // kit's ports. A port that fails to open for another reason leaves unchanged through the
        // bare throw above.
        throw vyri2c::SerialPortError(e.what(), e.cause() + " " + kit_ports_hint(ports), e.about_link());
    }
    auto bridge = std::make_unique<vyri2c::SC18IM704PWJ>(vyri2c::VYR58641B::get().I2C_ADDR(),
                                                         vyri2c::traced_link(recorder, std::move(link), port));
    // A late reply of an earlier program must not pass for an answer of this one.
    bridge->check_alignment();
    return bridge;
}

std::unique_ptr<vyri2c::I2cDriver> open_bridge(const BridgeOptions& options, const vyri2c::PortCatalogue& ports,
                                               const std::shared_ptr<const vyri2c::BusRecorder>& recorder) {
    const int address = vyri2c::VYR58641B::get().I2C_ADDR();
    if (options.bridge == "rpi")
        return vyri2c::traced_driver(recorder, std::make_unique<vyri2c::RaspberryPi4>(address, options.bus),
                                     "Raspberry Pi I2C bus " + std::to_string(options.bus));
    if (options.bridge == "ad2")
        return vyri2c::traced_driver(recorder, std::make_unique<vyri2c::DigilentAD2>(address, 0, 1, options.psu),
                                     "Digilent AD2");
    // The callback refuses this on the command line already; here it also holds for a caller that
    // fills BridgeOptions itself. Since --bridge accepts three names and two are handled above,
    // what remains is sc18im704.
    if (options.port.empty()) throw vyri2c::UsageError("--port is required with the sc18im704 bridge");
    return open_serial_bridge(options.port, ports, recorder);
}

}  // namespace vyrctl

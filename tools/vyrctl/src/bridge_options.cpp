#include "bridge_options.hpp"

#include <limits>

#include "number_options.hpp"
#include "vyri2c/bridges/digilent_ad2.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/bridges/raspberry_pi4.hpp"
#include "vyri2c/bridges/sc18im704pwj.hpp"
#include "vyri2c/chips/vyr58641b.hpp"

namespace vyrctl {

void add_bridge_options(CLI::App& command, BridgeOptions& options) {
    command.add_option("--bridge", options.bridge, "Bridge to the chip")
        ->check(CLI::IsMember({"sc18im704", "rpi", "ad2"}))
        ->capture_default_str();
    command.add_option("--port", options.port, "Serial port of the kit, as 'vyrctl ports' lists it (sc18im704)");
    add_int_option(command, "--bus", options.bus, 0, std::numeric_limits<int>::max(), "I2C bus number (rpi)");
    add_number_option(command, "--psu", options.psu, 0.5, 5.0, "Supply voltage switched on before use, 0.5 to 5.0 V (ad2)");
}

std::unique_ptr<vyri2c::I2cDriver> open_bridge(const BridgeOptions& options, const vyri2c::PortCatalogue& ports) {
    const int address = vyri2c::VYR58641B::get().I2C_ADDR();
    if (options.bridge == "rpi") return std::make_unique<vyri2c::RaspberryPi4>(address, options.bus);
    if (options.bridge == "ad2") return std::make_unique<vyri2c::DigilentAD2>(address, 0, 1, options.psu);
    if (options.port.empty()) throw vyri2c::UsageError("--port is required with the sc18im704 bridge");
    auto bridge = std::make_unique<vyri2c::SC18IM704PWJ>(address, ports, options.port);
    // A late reply of an earlier program must not pass for an answer of this one.
    bridge->check_alignment();
    return bridge;
}

}  // namespace vyrctl

// The options that choose and open the bridge to the chip.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "vyri2c/bridges/port_catalogue.hpp"
#include "vyri2c/bridges/sc18im704pwj.hpp"
#include "vyri2c/bus_trace/bus_recorder.hpp"
#include "vyri2c/core/i2c_driver.hpp"

namespace vyrctl {

struct BridgeOptions {
    std::string bridge = "sc18im704";
    std::string port;
    int bus = 1;
    std::optional<double> psu;
};

// Also refuses, once the command's options are read (as its parse-complete callback), an option of
// another bridge than the chosen one, and the sc18im704 bridge without a port.
void add_bridge_options(CLI::App& command, BridgeOptions& options);

// The serial bridge on the port, bound to the chip's I2C address, its replies checked to be in
// step. A port that does not exist is told with the kit's ports. With a recorder, every frame on
// its link is recorded.
std::unique_ptr<vyri2c::SC18IM704PWJ> open_serial_bridge(
    const std::string& port, const vyri2c::PortCatalogue& ports,
    const std::shared_ptr<const vyri2c::BusRecorder>& recorder = nullptr);

// The chosen bridge, bound to the chip's I2C address. A port that does not exist is told with the
// kit's ports. With a recorder, every frame or I2C transaction is recorded.
std::unique_ptr<vyri2c::I2cDriver> open_bridge(const BridgeOptions& options, const vyri2c::PortCatalogue& ports,
                                               const std::shared_ptr<const vyri2c::BusRecorder>& recorder = nullptr);

}  // namespace vyrctl

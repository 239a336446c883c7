// One open connection to the kit: its bridge, the clock that paces its runs, and its active run.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "vyri2c/bridges/port_catalogue.hpp"
#include "vyri2c/bridges/sc18im704pwj.hpp"
#include "vyri2c/core/clock.hpp"
#include "vyri2c/core/i2c_driver.hpp"

namespace vyrpy {

struct KitOptions {
    // A port name as `vyrctl ports` lists it, a device path, or SIM; none for the rpi and ad2 bridges.
    std::optional<std::string> port;
    std::string bridge = "sc18im704";
    std::optional<int> bus;
    std::optional<double> psu;
    // "real", or "virtual" for the in-process simulated kit and its runs on one virtual clock.
    std::string clock = "real";
    // The simulated kit's light, generator voltage and temperature held at their means.
    bool steady = false;
    // A register of the simulated kit that ignores writes, by name or address.
    std::optional<std::string> stuck_register;
};

class KitConnection {
public:
    // UsageError for options that do not go together; bridge failures as the bridges raise them,
    // a wrong port name told with the kit's ports.
    explicit KitConnection(const KitOptions& options);

    // The open bridge; UsageError once closed, as Python refuses a closed file with a ValueError.
    vyri2c::I2cDriver& bridge();
    // The serial bridge, whose GPIO carries the chip's interrupt line; UsageError naming what needs
    // it with another bridge.
    vyri2c::SC18IM704PWJ& serial_bridge(const std::string& what);
    vyri2c::Clock& clock() { return *clock_; }
    // Held by every operation on the bus, which Python threads may call at once.
    std::mutex& bus() { return bus_; }

    const KitOptions& options() const { return options_; }
    bool closed() const { return !bridge_; }
    // Ends the active run (which puts the chip's registers back), then closes the port.
    void close();

    // The run that has the chip set up, ended by close(); one at a time (UsageError otherwise).
    void begin_run(std::function<void()> end);
    void end_run();

private:
    KitOptions options_;
    std::shared_ptr<vyri2c::Clock> clock_;
    std::unique_ptr<vyri2c::I2cDriver> bridge_;
    vyri2c::SC18IM704PWJ* serial_ = nullptr;
    std::mutex bus_;
    std::function<void()> end_active_run_;
};

}  // namespace vyrpy

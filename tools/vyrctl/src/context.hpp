// What every command needs: the streams and the exit status it sets.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>

namespace vyri2c {
class BusRecorder;
class Clock;
class PortCatalogue;
}  // namespace vyri2c

namespace vyrctl {

struct Context {
    std::ostream& out;
    std::ostream& err;
    std::istream& in;
    int status = 0;
    // The line after a usage error of the running command, when it has a better one than the
    // pointer to its help.
    std::string hint;
    // The serial ports, and the simulated kit when built.
    const vyri2c::PortCatalogue& ports;
    // Paces the monitoring loop and measures its duration.
    vyri2c::Clock& clock;
    // Records every connection the command opens, with --trace; nothing otherwise.
    std::shared_ptr<const vyri2c::BusRecorder> bus_recorder = nullptr;
};

}  // namespace vyrctl

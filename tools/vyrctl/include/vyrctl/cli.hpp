// Entry point of vyrctl, with its streams passed in so that tests run it in process.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vyri2c {
class Clock;
class PortCatalogue;
}  // namespace vyri2c

namespace vyrctl {

// Runs one command line (without the program name) on the machine's serial ports, the simulated
// kit and the real clock; returns the exit status.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, std::istream& in);

// The same with the ports and the clock of the monitoring loop given, so that tests run a kit on a
// virtual clock.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, std::istream& in,
        const vyri2c::PortCatalogue& ports, vyri2c::Clock& clock);

}  // namespace vyrctl

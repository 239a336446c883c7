// What `vyrctl monitor` prints: a header, then one aligned line per interrupt pass.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "vyri2c/core/clock.hpp"

namespace vyrctl {

// The columns' names, each above its values' right edge.
std::string monitor_header();

// The display texts a run has shown so far, by the window's yaml_id; a pass updates some of them.
class MonitorLine {
public:
    MonitorLine();

    void update(const std::vector<std::pair<std::string, std::string>>& displays);

    // The seconds since the run's time base, then the shown powers, energies, storage voltage and
    // temperature.
    std::string text(vyri2c::Nanos elapsed) const;

private:
    std::vector<std::pair<std::string, std::string>> shown_;
};

}  // namespace vyrctl

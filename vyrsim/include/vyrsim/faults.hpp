// The faults a simulated kit can show, switchable while it runs.
#pragma once

#include <chrono>

namespace vyrsim {

struct Faults {
    // The USB cable is pulled: open links fail with the serial error and stay dead.
    bool unplugged = false;
    // The bridge executes commands but its reply line is broken: reads time out.
    bool mute = false;
    // Nothing on the I2C bus acknowledges: chip frames are dropped, reads time out.
    bool chip_absent = false;
    // Share (0 to 1) of reply bytes that arrive with flipped bits.
    double corrupt_probability = 0.0;
    // Extra delay of every reply byte on its way to the host.
    std::chrono::milliseconds late{0};
};

}  // namespace vyrsim

// The faults a simulated kit can show, switchable while it runs.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace vyrsim {

struct Faults {
    // The USB cable is pulled: open links fail with the serial error and stay dead.
    bool unplugged = false;
    // The bridge executes commands but its reply line is broken: reads time out.
    bool mute = false;
    // Nothing on the I2C bus acknowledges: chip frames are dropped, reads time out.
    bool chip_absent = false;
    // Share (0 to 1) of reply bytes that arrive with flipped bits, the bridge's own replies included.
    double corrupt_probability = 0.0;
    // Share (0 to 1) of the bytes the chip sends over I2C that reach the bridge with flipped bits;
    // the bridge's register and GPIO replies stay intact.
    double corrupt_chip_probability = 0.0;
    // A chip register that ignores writes: the chip acknowledges them, the register keeps its value.
    std::optional<std::uint8_t> stuck_register;
    // Extra delay of every reply byte on its way to the host.
    std::chrono::milliseconds late{0};
};

}  // namespace vyrsim

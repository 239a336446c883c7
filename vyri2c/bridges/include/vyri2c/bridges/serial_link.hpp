// A byte stream to a serial bridge, and the factory that opens one by port name.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace vyri2c {

class SerialLink {
public:
    virtual ~SerialLink() = default;
    // Hands the bytes to the port; SerialError when the port is gone or has not taken them all
    // within the time-out (what it had not taken is dropped, so it cannot trail into a later frame).
    virtual void write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) = 0;
    // One byte, or nothing when none arrives within the time-out; SerialError when the port is gone.
    virtual std::optional<std::uint8_t> read_byte(std::chrono::milliseconds timeout) = 0;
    // Drops the bytes that have arrived and not been read; SerialError when the port is gone.
    virtual void discard_input() = 0;
};

// Opens a link on a device path ("/dev/ttyUSB0", "COM5") or on a registered name ("SIM").
using LinkOpener = std::function<std::unique_ptr<SerialLink>(const std::string&)>;

// The device path of a listed port name: "/dev/" + name on POSIX, the name on Windows;
// SerialError "Unknown OS" elsewhere.
std::string port_device_path(const std::string& port_name);

// Names registered here (the simulated kit's "SIM") are opened by their own opener.
void register_link(const std::string& port_name, LinkOpener opener);
// The opener for real ports, given the device path; the Qt serial layer installs it.
void set_serial_port_opener(LinkOpener opener);
// Opens the link of a listed port name; SerialError when it cannot be opened.
std::unique_ptr<SerialLink> open_link(const std::string& port_name);

}  // namespace vyri2c

// The serial link to a real port (or a pseudo-terminal) at the bridge's 9600 baud, 8N1.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include <QSerialPort>

#include "vyri2c/bridges/serial_link.hpp"

namespace vyrserial {

// Every call blocks until it is done, so it needs no running event loop: it works in the command
// line tool and inside a GUI button handler alike, and even without an application object (Qt
// then warns that it cannot use its notifiers, which the link does not need).
class QtSerialLink : public vyri2c::SerialLink {
public:
    // Opens the device path at once; SerialError with the system's text when it cannot.
    explicit QtSerialLink(const std::string& device_path);

    void write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) override;
    std::optional<std::uint8_t> read_byte(std::chrono::milliseconds timeout) override;
    void discard_input() override;

private:
    // SerialError with the system's text, and the cause for the user where Qt tells it.
    [[noreturn]] void fail(const char* doing);
    // Empty when the error says nothing the user could act on.
    std::string cause_of_failure() const;

    std::string device_path_;
    QSerialPort port_;
};

}  // namespace vyrserial

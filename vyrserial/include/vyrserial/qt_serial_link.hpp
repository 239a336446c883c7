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

class QtSerialLink : public vyri2c::SerialLink {
public:
    // Opens the device path at once; SerialError with the system's text when it cannot.
    explicit QtSerialLink(const std::string& device_path);

    void write(std::span<const std::uint8_t> bytes) override;
    std::optional<std::uint8_t> read_byte(std::chrono::milliseconds timeout) override;

private:
    [[noreturn]] void fail(const char* doing);

    std::string device_path_;
    QSerialPort port_;
};

}  // namespace vyrserial

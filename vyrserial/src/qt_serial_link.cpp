#include "vyrserial/qt_serial_link.hpp"

#include <fmt/format.h>

#include "vyri2c/core/errors.hpp"

namespace vyrserial {

QtSerialLink::QtSerialLink(const std::string& device_path) : device_path_(device_path) {
    port_.setPortName(QString::fromStdString(device_path));
    port_.setBaudRate(QSerialPort::Baud9600);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!port_.open(QIODevice::ReadWrite)) fail("could not open port");
}

void QtSerialLink::write(std::span<const std::uint8_t> bytes) {
    const auto size = static_cast<qint64>(bytes.size());
    if (port_.write(reinterpret_cast<const char*>(bytes.data()), size) != size) fail("could not write to port");
    // No write time-out: the frame is on its way when the port has taken every byte.
    while (port_.bytesToWrite() > 0) {
        if (!port_.waitForBytesWritten(-1)) fail("could not write to port");
    }
}

std::optional<std::uint8_t> QtSerialLink::read_byte(std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    while (port_.bytesAvailable() == 0) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return std::nullopt;
        if (!port_.waitForReadyRead(static_cast<int>(left.count()))) {
            // A time-out is the kit's silence, which the caller judges; anything else is the port's fault.
            if (port_.error() != QSerialPort::TimeoutError) fail("could not read from port");
            return std::nullopt;
        }
    }
    char byte = 0;
    if (!port_.getChar(&byte)) fail("could not read from port");
    return static_cast<std::uint8_t>(byte);
}

void QtSerialLink::fail(const char* doing) {
    throw vyri2c::SerialError(fmt::format("{} {}: {}", doing, device_path_, port_.errorString().toStdString()));
}

}  // namespace vyrserial

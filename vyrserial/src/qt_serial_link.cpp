#include "vyrserial/qt_serial_link.hpp"

#include <fmt/format.h>

#include <filesystem>
#include <system_error>

#include "vyri2c/bridges/connection_failure.hpp"
#include "vyri2c/bridges/port_access.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyrserial {

namespace {

using SteadyClock = std::chrono::steady_clock;

// What is left of the time until the deadline, in the whole milliseconds Qt waits in.
int milliseconds_left(SteadyClock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// Qt reports a port without access rights and one held by another program alike. Windows has no
// rights on COM ports: it refuses one that another program has open.
std::string refused_port_cause(const std::string& device_path) {
    const auto fix = vyri2c::port_access_fix(device_path);
    return fix ? vyri2c::permission_denied(device_path, *fix) : vyri2c::port_busy(device_path);
}

}  // namespace

QtSerialLink::QtSerialLink(const std::string& device_path) : device_path_(device_path) {
    port_.setPortName(QString::fromStdString(device_path));
    port_.setBaudRate(QSerialPort::Baud9600);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!port_.open(QIODevice::ReadWrite)) fail("could not open port");
}

std::string QtSerialLink::cause_of_failure() const {
    switch (port_.error()) {
    case QSerialPort::DeviceNotFoundError: return vyri2c::no_such_port(device_path_);
    case QSerialPort::PermissionError: return refused_port_cause(device_path_);
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
    case QSerialPort::WriteError: return vyri2c::port_lost(device_path_);
    default:
        // A pseudo-terminal that hung up fails with the system's words for a device that is no
        // terminal any more, once its node is gone.
        std::error_code error;
        return std::filesystem::exists(device_path_, error) ? std::string() : vyri2c::port_lost(device_path_);
    }
}

void QtSerialLink::write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) {
    const auto deadline = SteadyClock::now() + timeout;
    const auto size = static_cast<qint64>(bytes.size());
    if (port_.write(reinterpret_cast<const char*>(bytes.data()), size) != size) fail("could not write to port");
    while (port_.bytesToWrite() > 0) {
        if (port_.waitForBytesWritten(milliseconds_left(deadline))) continue;
        if (port_.error() != QSerialPort::TimeoutError) fail("could not write to port");
        const auto left = port_.bytesToWrite();
        port_.clear(QSerialPort::Output);
        port_.clearError();
        throw vyri2c::SerialPortError(fmt::format("could not write to port {}: {} of {} bytes not taken within {} ms",
                                                  device_path_, left, size, timeout.count()),
                                      vyri2c::write_not_taken(device_path_, timeout));
    }
}

std::optional<std::uint8_t> QtSerialLink::read_byte(std::chrono::milliseconds timeout) {
    const auto deadline = SteadyClock::now() + timeout;
    // Bytes reach Qt's buffer only while it waits, as no event loop runs during a call.
    while (port_.bytesAvailable() == 0) {
        const int left = milliseconds_left(deadline);
        if (left == 0) return std::nullopt;
        if (!port_.waitForReadyRead(left)) {
            // A time-out is the kit's silence, which the caller judges; anything else is the port's fault.
            if (port_.error() != QSerialPort::TimeoutError) fail("could not read from port");
            port_.clearError();
            return std::nullopt;
        }
    }
    char byte = 0;
    if (!port_.getChar(&byte)) fail("could not read from port");
    return static_cast<std::uint8_t>(byte);
}

void QtSerialLink::discard_input() {
    if (!port_.clear(QSerialPort::Input)) fail("could not discard the input of port");
}

void QtSerialLink::fail(const char* doing) {
    const auto message = fmt::format("{} {}: {}", doing, device_path_, port_.errorString().toStdString());
    auto cause = cause_of_failure();
    if (cause.empty()) throw vyri2c::SerialError(message);
    // Another program's hold or missing rights are no matter of the cable.
    throw vyri2c::SerialPortError(message, std::move(cause), port_.error() != QSerialPort::PermissionError);
}

}  // namespace vyrserial

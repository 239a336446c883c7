// Why the kit could not be reached, as far as the port tells it, for the line under the connection message.
#pragma once

#include <chrono>
#include <string>
#include <utility>

#include "vyri2c/core/errors.hpp"

namespace vyri2c {

// A serial error whose cause the port told; what() keeps the technical detail.
class SerialPortError : public SerialError {
public:
    SerialPortError(const std::string& message, std::string cause) : SerialError(message), cause_(std::move(cause)) {}
    const std::string& cause() const noexcept { return cause_; }

private:
    std::string cause_;
};

// The causes, worded for the user; port is the device path or the link's name.
std::string no_such_port(const std::string& port);
std::string permission_denied(const std::string& port);
std::string port_busy(const std::string& port);
std::string port_lost(const std::string& port);
std::string write_not_taken(const std::string& port, std::chrono::milliseconds timeout);

// The cause line of a bridge failure: the cause a SerialPortError carries, the bridge's silence
// for a ShortReadError, and the message of any other failure. Nothing is sent to the kit.
std::string connection_failure_cause(const BridgeError& e);

}  // namespace vyri2c

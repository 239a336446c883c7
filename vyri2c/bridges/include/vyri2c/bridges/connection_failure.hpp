// Why the kit could not be reached, as far as the port tells it, for the line under the connection message.
#pragma once

#include <chrono>
#include <string>
#include <utility>

#include "vyri2c/core/errors.hpp"

namespace vyri2c {

// What a bridge failure tells the user, and whether it may lie in the USB link to the kit, so
// that nobody is sent to check the cable for a port another program holds or a silent chip.
class FailureCause {
public:
    FailureCause(std::string cause, bool about_link) : cause_(std::move(cause)), about_link_(about_link) {}
    const std::string& cause() const noexcept { return cause_; }
    bool about_link() const noexcept { return about_link_; }

private:
    std::string cause_;
    bool about_link_;
};

// A serial error whose cause the port told; what() keeps the technical detail.
class SerialPortError : public SerialError, public FailureCause {
public:
    SerialPortError(const std::string& message, std::string cause, bool about_link = true)
        : SerialError(message), FailureCause(std::move(cause), about_link) {}
};

// A reply that did not come or cannot be this request's answer, with what the bridge told of it.
class ReplyError : public ShortReadError, public FailureCause {
public:
    ReplyError(const std::string& message, std::string cause, bool about_link)
        : ShortReadError(message), FailureCause(std::move(cause), about_link) {}
};

// The causes, worded for the user; port is the device path or the link's name.
std::string no_such_port(const std::string& port);
// fix: what the user does about it (port_access_fix).
std::string permission_denied(const std::string& port, const std::string& fix);
std::string port_busy(const std::string& port);
std::string port_lost(const std::string& port);
std::string write_not_taken(const std::string& port, std::chrono::milliseconds timeout);
std::string bridge_silent();
std::string chip_not_acknowledging(int i2c_address);
std::string data_not_acknowledged(int i2c_address);
std::string i2c_bus_timed_out(int i2c_address);
std::string reply_lost(std::chrono::milliseconds timeout);
std::string replies_out_of_step();

// The cause line of a bridge failure: the cause it carries, else its message. Nothing is sent to
// the kit.
std::string connection_failure_cause(const BridgeError& e);

// Whether the failure may lie in the USB link to the kit (the converter, its cable, the kit's
// power), so that the "is the EVK connected" question fits it.
bool concerns_usb_link(const BridgeError& e);

}  // namespace vyri2c

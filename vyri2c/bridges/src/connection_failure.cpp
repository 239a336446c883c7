/*
 * Words the causes of a failed connection and reads them back from a caught error. The text
 * functions only format their arguments, so they touch neither port nor bridge. Their results fit
 * the cause that SerialPortError and ReplyError carry as a FailureCause; the last two functions
 * look for that part in a BridgeError and fall back to a default when it is missing.
 */
#include "vyri2c/bridges/connection_failure.hpp"

#include <fmt/format.h>

namespace vyri2c {

namespace {

// "0x51 (81)": the form of the data sheet and the decimal that the tools print.
std::string address_text(int i2c_address) { return fmt::format("0x{:02X} ({})", i2c_address, i2c_address); }

// "2 s" for whole seconds, "250 ms" otherwise.
std::string duration_text(std::chrono::milliseconds d) {
    // 2000 ms gives "2 s", 1500 ms stays "1500 ms", and zero gives "0 s".
    return d.count() % 1000 == 0 ? fmt::format("{} s", d.count() / 1000) : fmt::format("{} ms", d.count());
}

}  // namespace

std::string no_such_port(const std::string& port) { return fmt::format("No such port: {}.", port); }

std::string permission_denied(const std::string& port, const std::string& fix) {
    // The fix lands in mid-sentence and the period is added here, so it should come without one.
    return fmt::format("Permission denied on {}: {}.", port, fix);
}

std::string port_busy(const std::string& port) {
    return fmt::format("Port {} is busy: another program is using it.", port);
}

std::string port_lost(const std::string& port) {
    return fmt::format("Port {} is gone: was the converter unplugged?", port);
}

std::string write_not_taken(const std::string& port, std::chrono::milliseconds timeout) {
    return fmt::format("Port {} took no data within {}.", port, duration_text(timeout));
}

std::string bridge_silent() {
    return "The kit's bridge does not answer: is the USB converter connected and the kit powered?";
}

std::string chip_not_acknowledging(int i2c_address) {
    return fmt::format("The kit's bridge answers, but the chip at I2C address {} does not acknowledge: "
                       "is it powered, is the jumper set?",
                       address_text(i2c_address));
}

std::string data_not_acknowledged(int i2c_address) {
    return fmt::format("The kit's bridge answers, but the chip at I2C address {} did not acknowledge a data byte.",
                       address_text(i2c_address));
}

std::string i2c_bus_timed_out(int i2c_address) {
    return fmt::format("The kit's bridge answers, but the I2C transfer to the chip at address {} timed out: "
                       "is the bus held low?",
                       address_text(i2c_address));
}

std::string reply_lost(std::chrono::milliseconds timeout) {
    return fmt::format("The kit's bridge answers and reports no I2C error, but the reply did not arrive within {}.",
                       duration_text(timeout));
}

std::string replies_out_of_step() {
    return "The kit's replies are out of step with the requests (a reply to an earlier request came late); "
           "try again.";
}

std::string connection_failure_cause(const BridgeError& e) {
    // BridgeError does not itself derive from FailureCause, so this casts sideways through the
    // error's real type. It works only on the error as thrown: a copy made as a plain BridgeError
    // has lost its cause.
    if (const auto* told = dynamic_cast<const FailureCause*>(&e)) return told->cause();
    return e.what();
}

bool concerns_usb_link(const BridgeError& e) {
    const auto* told = dynamic_cast<const FailureCause*>(&e);
    // An error that carries no cause counts as possibly the link's fault, so the connection
    // question is still asked when nothing is known.
    return told == nullptr || told->about_link();
}

}  // namespace vyri2c

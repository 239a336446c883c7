/*
 * Wraps an I2C driver so that its register reads and writes appear in the bus log as the transfers
 * they stand for. A call whose values fit in bytes records its request first, then runs the
 * wrapped driver through guarded, which records a failure and passes it on; a read that succeeds
 * records its reply last. Values and errors reach the caller as the wrapped driver gave them.
 * Times are counted from opened_, so it is set before the first record.
 */
#include "vyri2c/bus_trace/traced_driver.hpp"

#include <algorithm>
#include <utility>

#include "vyri2c/bridges/connection_failure.hpp"
#include "vyri2c/bus_trace/transfer_text.hpp"
#include "vyri2c/core/checked_bytes.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyri2c {

namespace {

bool all_bytes(const std::vector<int>& values) {
    return std::all_of(values.begin(), values.end(), [](int v) { return is_byte(v); });
}

std::vector<std::uint8_t> bytes_of(const std::vector<int>& values) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(values.size());
    for (int v : values) bytes.push_back(static_cast<std::uint8_t>(v));
    return bytes;
}

std::string failure_text(const VyrError& e) {
    if (const auto* bridge = dynamic_cast<const BridgeError*>(&e)) return connection_failure_cause(*bridge);
    return describe(e);
}

}  // namespace

// The base reads the address before driver is moved from; a null driver passes 0 there, so that
// require can report it.
TracedDriver::TracedDriver(std::unique_ptr<I2cDriver> driver, std::shared_ptr<const BusRecorder> recorder,
                           const std::string& bridge)
    : I2cDriver(driver ? driver->i2c_address : 0), driver_(std::move(driver)), recorder_(std::move(recorder)) {
    require(driver_ && recorder_, "a traced driver needs a driver and a recorder");
    opened_ = recorder_->now();
    record(opened_, BusDirection::EVENT, {}, "connection to " + bridge + " opened");
}

TracedDriver::~TracedDriver() {
    try {
        record(recorder_->now(), BusDirection::EVENT, {}, "connection closed");
    } catch (...) {
        // The log may lose its last line; closing the bridge must not fail for it.
    }
}

void TracedDriver::record(Nanos at, BusDirection direction, std::vector<std::uint8_t> bytes,
                          std::string meaning) const {
    const double ms = std::chrono::duration<double, std::milli>(at - opened_).count();
    recorder_->record({ms, direction, std::move(bytes), std::move(meaning)});
}

template <typename Transfer>
auto TracedDriver::guarded(Transfer transfer) {
    try {
        return transfer();
    } catch (const VyrError& e) {
        record(recorder_->now(), BusDirection::EVENT, {}, failure_text(e));
        // The bare throw keeps the type of the error for the caller. Exceptions other than
        // VyrError pass through without an entry.
        throw;
    }
}

// On the bus: START, the address to write, the register, repeated START, the address to read.
void TracedDriver::record_request(Nanos at, int reg, int n) const {
    // For address 0x51 the bytes logged are A2, the register and A3: adding 1 sets the direction
    // bit and turns the write address into the read address.
    const int write_address = 2 * i2c_address;
    const std::vector<std::uint8_t> reg_byte{static_cast<std::uint8_t>(reg)};
    record(at, BusDirection::SENT,
           {static_cast<std::uint8_t>(write_address), reg_byte.front(), static_cast<std::uint8_t>(write_address + 1)},
           write_transfer_text(recorder_->names(), write_address, reg_byte) + " " +
               read_transfer_text(write_address + 1, n) + " P");
}

void TracedDriver::record_reply(Nanos at, int reg, int n, const std::vector<int>& values) const {
    const auto bytes = bytes_of(values);
    record(at, BusDirection::RECEIVED, bytes, read_reply_text(recorder_->names(), 2 * i2c_address + 1, reg, n, bytes));
}

void TracedDriver::record_write(Nanos at, int reg, const std::vector<int>& data) const {
    std::vector<std::uint8_t> transfer{static_cast<std::uint8_t>(reg)};
    for (int value : data) transfer.push_back(static_cast<std::uint8_t>(value));
    // The text is made before the address is put in front, because write_transfer_text takes the
    // first byte as the register.
    auto meaning = write_transfer_text(recorder_->names(), 2 * i2c_address, transfer) + " P";
    transfer.insert(transfer.begin(), static_cast<std::uint8_t>(2 * i2c_address));
    record(at, BusDirection::SENT, std::move(transfer), std::move(meaning));
}

// Requests the driver refuses (a value beyond a byte) go to it unrecorded: nothing reaches the bus.
std::vector<int> TracedDriver::read_n_registers(int reg, int n) {
    if (!is_byte(reg) || !is_byte(n)) return driver_->read_n_registers(reg, n);
    // Recorded before the call, so that the request stands in the log ahead of its reply or
    // failure.
    record_request(recorder_->now(), reg, n);
    auto values = guarded([&] { return driver_->read_n_registers(reg, n); });
    // A value beyond a byte could not be shown as it is, so such a reply is left out of the log
    // but still returned.
    if (all_bytes(values)) record_reply(recorder_->now(), reg, n, values);
    return values;
}

int TracedDriver::read_register(int reg) {
    if (!is_byte(reg)) return driver_->read_register(reg);
    record_request(recorder_->now(), reg, 1);
    const int value = guarded([&] { return driver_->read_register(reg); });
    if (is_byte(value)) record_reply(recorder_->now(), reg, 1, {value});
    return value;
}

void TracedDriver::write_n_registers(int reg, const std::vector<int>& data) {
    if (!is_byte(reg) || !all_bytes(data)) return driver_->write_n_registers(reg, data);
    // An empty data list passes all_bytes and is logged as a transfer that just sets the register
    // address.
    record_write(recorder_->now(), reg, data);
    guarded([&] { driver_->write_n_registers(reg, data); });
}

void TracedDriver::write_register(int reg, int data) {
    if (!is_byte(reg) || !is_byte(data)) return driver_->write_register(reg, data);
    record_write(recorder_->now(), reg, {data});
    guarded([&] { driver_->write_register(reg, data); });
}

std::unique_ptr<I2cDriver> traced_driver(const std::shared_ptr<const BusRecorder>& recorder,
                                         std::unique_ptr<I2cDriver> driver, const std::string& bridge) {
    // Without a recorder the driver goes back unwrapped, at no cost per call.
    if (!recorder) return driver;
    return std::make_unique<TracedDriver>(std::move(driver), recorder, bridge);
}

}  // namespace vyri2c

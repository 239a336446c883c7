// An I2C bridge without a serial link (Raspberry Pi, Digilent AD2) whose transactions are recorded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vyri2c/bus_trace/bus_recorder.hpp"
#include "vyri2c/core/i2c_driver.hpp"

namespace vyri2c {

class TracedDriver final : public I2cDriver {
public:
    // Records that the bridge opened; its entries count time from now.
    TracedDriver(std::unique_ptr<I2cDriver> driver, std::shared_ptr<const BusRecorder> recorder,
                 const std::string& bridge);
    ~TracedDriver() override;

    std::vector<int> read_n_registers(int reg, int n) override;
    int read_register(int reg) override;
    void write_n_registers(int reg, const std::vector<int>& data) override;
    void write_register(int reg, int data) override;

private:
    void record(Nanos at, BusDirection direction, std::vector<std::uint8_t> bytes, std::string meaning) const;
    void record_request(Nanos at, int reg, int n) const;
    void record_reply(Nanos at, int reg, int n, const std::vector<int>& values) const;
    void record_write(Nanos at, int reg, const std::vector<int>& data) const;
    // Runs the transfer; a failure is recorded, then passed on.
    template <typename Transfer>
    auto guarded(Transfer transfer);

    std::unique_ptr<I2cDriver> driver_;
    std::shared_ptr<const BusRecorder> recorder_;
    Nanos opened_;
};

// The driver traced, or the driver itself when nothing records.
std::unique_ptr<I2cDriver> traced_driver(const std::shared_ptr<const BusRecorder>& recorder,
                                         std::unique_ptr<I2cDriver> driver, const std::string& bridge);

}  // namespace vyri2c

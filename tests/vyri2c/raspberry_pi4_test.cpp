/*
 * Runs the RaspberryPi4 driver against a fake of the Linux I2C calls and compares what it did with
 * an expected log. FakeSmbusBus and RecordingClock append to the same Log, so one comparison
 * covers both the system calls and the pauses between them, in order. Pi holds the log and the bus
 * and builds drivers on them, which lets a test preset registers or faults before the driver opens
 * the bus. The last test goes without the fakes and asks the real system for a bus.
 */
#include <gtest/gtest.h>

#include <linux/i2c-dev.h>
#include <linux/i2c.h>

#include <array>
#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "vyri2c/core/errors.hpp"
#include "recording_clock.hpp"
#include "vyri2c/bridges/raspberry_pi4.hpp"

using namespace vyri2c;
using Log = std::vector<std::string>;

namespace {

// The expected log lines spell this number out as "fd7", so the two have to change together.
constexpr int FD = 7;

// An SMBus device behind the system calls: a register file that logs every call, with failures on demand.
class FakeSmbusBus : public I2cDevCalls {
public:
    explicit FakeSmbusBus(std::shared_ptr<Log> log) : log_(std::move(log)) {}

    int open(const std::string& path) override {
        log_->push_back("open " + path);
        // Failures are returned as negative errno values, the convention all calls of this fake
        // follow.
        return open_error ? -open_error : FD;
    }
    int select_slave(int fd, int address) override {
        log_->push_back(fmt::format("slave fd{} {}", fd, address));
        // With slave_error at 0 this returns 0, which means success.
        return -slave_error;
    }
    int smbus(int fd, i2c_smbus_ioctl_data& t) override {
        // Anything but a single-byte transfer is refused before it is logged, so a driver that
        // used block transfers would fail and leave no trace in the log.
        if (t.size != I2C_SMBUS_BYTE_DATA || t.data == nullptr) return -EINVAL;
        const bool read = t.read_write == I2C_SMBUS_READ;
        // Logged before the failure check below, so a transfer that fails still appears in the
        // log.
        log_->push_back(read ? fmt::format("read fd{} {}", fd, t.command)
                             : fmt::format("write fd{} {}={}", fd, t.command, t.data->byte));
        // Counts down the transfers that still succeed. Starting from 1, the first passes and
        // lowers the count to 0, and the second and later ones return the error without touching a
        // register.
        if (transfers_before_error == 0) return -transfer_error;
        --transfers_before_error;
        if (read) t.data->byte = registers[t.command];
        else registers[t.command] = t.data->byte;
        return 0;
    }
    int close(int fd) override {
        log_->push_back(fmt::format("close fd{}", fd));
        return 0;
    }

    std::array<std::uint8_t, 256> registers{};
    // The first two are off at 0. The transfer error is set from the start but has no effect until
    // the countdown below reaches 0.
    int open_error = 0, slave_error = 0, transfer_error = EREMOTEIO;
    int transfers_before_error = 1000;

private:
    std::shared_ptr<Log> log_;
};

// The log is declared before the bus because the bus is built from it; members are initialised in
// the order of their declaration.
struct Pi {
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::shared_ptr<FakeSmbusBus> bus = std::make_shared<FakeSmbusBus>(log);

    std::unique_ptr<RaspberryPi4> open(int address = 81, int bus_number = 1) {
        return std::make_unique<RaspberryPi4>(address, bus_number, bus, std::make_shared<RecordingClock>(log));
    }
};

// A BridgeError is caught first and gets a prefix, so a driver that threw one in place of an
// I2cBusError would not match the expected text.
std::string bus_error_of(const std::function<void()>& call) {
    try {
        call();
    } catch (const BridgeError& e) {
        return std::string("bridge error: ") + e.what();
    } catch (const I2cBusError& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace

TEST(RaspberryPi4, OpensTheBusSelectsTheChipThenPauses) {
    for (int bus_number : {1, 3}) {
        Pi pi;
        auto driver = pi.open(81, bus_number);
        EXPECT_EQ(*pi.log, (Log{fmt::format("open /dev/i2c-{}", bus_number), "slave fd7 81", "sleep 200"}));
        // Destroying the driver closes the bus. The log can still be read afterwards because Pi
        // shares its ownership.
        driver.reset();
        EXPECT_EQ(pi.log->back(), "close fd7");
    }
}

TEST(RaspberryPi4, BurstsAreSingleTransfersAndEveryWritePauses) {
    Pi pi;
    pi.bus->registers[4] = 0x44;
    pi.bus->registers[5] = 0x55;
    pi.bus->registers[6] = 0x66;
    auto driver = pi.open();
    // Drops the open, slave and sleep lines, so the log below starts with the first transfer.
    pi.log->clear();

    EXPECT_EQ(driver->read_n_registers(4, 3), (std::vector<int>{0x44, 0x55, 0x66}));
    EXPECT_EQ(driver->read_register(5), 0x55);
    driver->write_n_registers(10, {1, 255});
    driver->write_register(23, 1);
    // An empty burst makes no transfer and no pause: the log ends with the pause after register
    // 23.
    driver->write_n_registers(30, {});

    // A burst of three reads shows up as three transfers at 4, 5 and 6. Each write is followed by
    // its own 100 ms pause, also inside a burst, while reads have none.
    EXPECT_EQ(*pi.log, (Log{"read fd7 4", "read fd7 5", "read fd7 6", "read fd7 5", "write fd7 10=1", "sleep 100",
                            "write fd7 11=255", "sleep 100", "write fd7 23=1", "sleep 100"}));
    EXPECT_EQ(pi.bus->registers[11], 255);
}

TEST(RaspberryPi4, BusFailuresCarryTheSystemsTextAndAreNotBridgeErrors) {
    struct Case {
        const char* name;
        std::function<void(FakeSmbusBus&)> fault;
        std::function<void(RaspberryPi4&)> call;
        std::string expected;
    };
    // A null call means that opening alone has to fail. In the burst case one transfer is let
    // through: register 2 is written, register 3 fails, and the message must name 3, not the start
    // of the burst.
    const Case cases[] = {
        {"no bus", [](auto& b) { b.open_error = ENOENT; }, nullptr,
         "/dev/i2c-1: cannot open the bus: No such file or directory: enable I2C on the Raspberry Pi "
         "(raspi-config, Interface Options) or check --bus"},
        {"bus not the user's", [](auto& b) { b.open_error = EACCES; }, nullptr,
         "/dev/i2c-1: cannot open the bus: Permission denied: add yourself to the group i2c and log in again"},
        {"address taken by a kernel driver", [](auto& b) { b.slave_error = EBUSY; }, nullptr,
         "/dev/i2c-1: cannot address device 81: Device or resource busy"},
        {"no acknowledge on read", [](auto& b) { b.transfers_before_error = 0; }, [](auto& d) { d.read_register(9); },
         "/dev/i2c-1: read of register 9 of device 81 failed: Remote I/O error"},
        {"failure in the middle of a burst", [](auto& b) { b.transfers_before_error = 1; },
         [](auto& d) { d.write_n_registers(2, {1, 2, 3}); },
         "/dev/i2c-1: write of register 3 of device 81 failed: Remote I/O error"},
    };
    for (const auto& c : cases) {
        Pi pi;
        // The fault is set before the driver exists, because opening and selection happen in its
        // constructor.
        c.fault(*pi.bus);
        EXPECT_EQ(bus_error_of([&] {
                      auto driver = pi.open();
                      if (c.call) c.call(*driver);
                  }),
                  c.expected)
            << c.name;
    }
}

TEST(RaspberryPi4, FailedSelectionClosesTheBus) {
    Pi pi;
    pi.bus->slave_error = EBUSY;
    EXPECT_THROW(pi.open(), I2cBusError);
    // No destructor runs for an object whose constructor throws, so the descriptor has to be
    // released on the way out. The pause is skipped.
    EXPECT_EQ(*pi.log, (Log{"open /dev/i2c-1", "slave fd7 81", "close fd7"}));
}

TEST(RaspberryPi4, OutOfRangeBurstIsRefusedBeforeAnyTransfer) {
    // Seven registers from 250 would end at 256, one past the last. In the burst {1, 2, 256} the
    // bad value comes last, so the whole burst has to be checked before its first byte goes out.
    const std::function<void(RaspberryPi4&)> calls[] = {
        [](auto& d) { d.write_n_registers(250, std::vector<int>(7, 0)); },
        [](auto& d) { d.write_n_registers(0, {1, 2, 256}); },
        [](auto& d) { d.write_register(3, -1); },
        [](auto& d) { d.read_n_registers(250, 7); },
        [](auto& d) { d.read_register(256); },
        [](auto& d) { d.read_n_registers(0, -1); },
    };
    for (const auto& call : calls) {
        Pi pi;
        auto driver = pi.open();
        pi.log->clear();
        EXPECT_THROW(call(*driver), AssertionError);
        EXPECT_TRUE(pi.log->empty());
    }
}

TEST(RaspberryPi4, MissingBusOnThisSystemIsAClearBusError) {
    // No bus or clock is passed, so the driver uses its defaults and asks the real system. The
    // test relies on the host having no bus 250.
    const auto message = bus_error_of([] { RaspberryPi4(81, 250); });
    EXPECT_EQ(message, "/dev/i2c-250: cannot open the bus: No such file or directory: enable I2C on the Raspberry "
                       "Pi (raspi-config, Interface Options) or check --bus");
}

/*
 * Runs the DigilentAD2 bridge against a table of functions that write each call into a log, so the
 * tests need no device. The clock handed to the driver writes its pauses into the same log, so one
 * comparison covers the calls, their arguments, their order and the waits between them. Tests
 * either share a handle that counts as open or leave it out, which makes the driver open the
 * device first. The last two tests use the real loader of the shared library instead of the table.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "recording_clock.hpp"
#include "vyri2c/bridges/digilent_ad2.hpp"
#include "vyri2c/core/errors.hpp"

using namespace vyri2c;
using Log = std::vector<std::string>;

namespace {

// Unlike the device index, the configuration and the pins used below, so "h7" in a log line shows
// that the handle itself was passed on.
constexpr int HANDLE = 7;

// Digilent's library replaced by a table that logs every call and answers as scripted.
struct FakeDwf {
    // Held by shared_ptr because the clocks made by clock() write to the same log.
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::shared_ptr<DwfLibrary> dwf = std::make_shared<DwfLibrary>();
    // The functions read these when they are called, so a test can change them after the driver
    // has been set up.
    int open_ok = 1, bus_free = 1, transfer_ok = 1, nak = 0;
    std::vector<unsigned char> rx_bytes{0x11, 0x22, 0x33};

    // The functions capture this object's address, so the fake must stay where it was built and
    // outlive the use of each driver that shares its table.
    FakeDwf() {
        dwf->FDwfDeviceConfigOpen = [this](int device, int config, int* h) {
            log->push_back(fmt::format("open {} {}", device, config));
            *h = HANDLE;
            // The call is logged and the handle written even when the open is scripted to fail, so
            // only the result tells the driver about the failure.
            return open_ok;
        };
        dwf->FDwfAnalogIOChannelNodeSet = [this](int h, int ch, int node, double v) {
            log->push_back(fmt::format("node h{} {} {} {}", h, ch, node, v));
            return 1;
        };
        dwf->FDwfAnalogIOEnableSet = [this](int h, int on) { return note(fmt::format("enable h{} {}", h, on)); };
        dwf->FDwfDigitalI2cRateSet = [this](int h, double hz) { return note(fmt::format("rate h{} {}", h, hz)); };
        dwf->FDwfDigitalI2cSclSet = [this](int h, int pin) { return note(fmt::format("scl h{} {}", h, pin)); };
        dwf->FDwfDigitalI2cSdaSet = [this](int h, int pin) { return note(fmt::format("sda h{} {}", h, pin)); };
        // A bus that is not free is reported through the pointer while the call itself still
        // succeeds, so the driver has to look at both.
        dwf->FDwfDigitalI2cClear = [this](int h, int* free) {
            *free = bus_free;
            return note(fmt::format("clear h{}", h));
        };
        dwf->FDwfDigitalI2cWriteRead = [this](int h, unsigned char adr, unsigned char* tx, int ntx,
                                              unsigned char* rx, int nrx, int* pnak) {
            // The format applies to each byte of the joined range, so the bytes 23, 1 and 255
            // appear as [0x17 0x1 0xff].
            log->push_back(fmt::format("writeread h{} {:#x} [{:#x}] {} {}", h, adr,
                                       fmt::join(tx, tx + ntx, " "), ntx, nrx));
            // A read of more bytes than are scripted throws here instead of running past the
            // vector.
            for (int i = 0; i < nrx; ++i) rx[i] = rx_bytes.at(static_cast<std::size_t>(i));
            *pnak = nak;
            return transfer_ok;
        };
        dwf->FDwfDigitalI2cWrite = [this](int h, unsigned char adr, unsigned char* tx, int ntx, int* pnak) {
            log->push_back(fmt::format("write h{} {:#x} [{:#x}] {}", h, adr, fmt::join(tx, tx + ntx, " "), ntx));
            *pnak = nak;
            return transfer_ok;
        };
        dwf->FDwfDeviceCloseAll = [this] { return note("closeall"); };
    }

    // Logs a line and answers 1, for the calls that no test makes fail.
    int note(std::string line) {
        log->push_back(std::move(line));
        return 1;
    }

    std::shared_ptr<RecordingClock> clock() const { return std::make_shared<RecordingClock>(log); }

    // Shares the fake's library and an already open handle.
    DigilentAD2 shared(std::optional<double> psu = std::nullopt, int scl = 0, int sda = 1) {
        // Passing both the table and a handle makes the driver skip the open. Address 81 is 0x51,
        // and shifted left by one bit it becomes the 0xa2 of the transfer logs.
        return DigilentAD2(81, scl, sda, psu, dwf, HANDLE, clock());
    }
};

// Returns the message of a ConnectionError. Exceptions of another type pass through and fail the
// test, and a call that succeeds yields a text that matches none of the expected messages.
std::string connection_error_of(const std::function<void()>& call) {
    try {
        call();
    } catch (const ConnectionError& e) {
        return e.what();
    }
    return "(no error)";
}

// What setup logs with the default pins and no supply; a test with other pins has to spell out its
// own lines.
const Log BUS_SETUP{"rate h7 100000", "scl h7 0", "sda h7 1", "clear h7", "sleep 1000"};

}  // namespace

TEST(DigilentAD2, SharedDeviceIsSetUpWithoutBeingOpened) {
    FakeDwf fake;
    const auto driver = fake.shared();
    EXPECT_EQ(*fake.log, BUS_SETUP);
    EXPECT_EQ(driver.hdwf, HANDLE);
    // Compares the pointers, so the driver must keep the very table it was given.
    EXPECT_EQ(driver.dwf, fake.dwf);
}

TEST(DigilentAD2, GivenLibraryOpensTheFirstDeviceInConfigurationThree) {
    FakeDwf fake;
    const DigilentAD2 driver(81, 0, 1, std::nullopt, fake.dwf, std::nullopt, fake.clock());
    // Without a handle the open comes first, and the handle it hands out must then show up as h7
    // in the same setup lines.
    Log expected{"open -1 3"};
    expected.insert(expected.end(), BUS_SETUP.begin(), BUS_SETUP.end());
    EXPECT_EQ(*fake.log, expected);
    EXPECT_EQ(driver.hdwf, HANDLE);
}

TEST(DigilentAD2, SupplyIsSwitchedOnBeforeTheBusOnTheGivenPins) {
    FakeDwf fake;
    // The driver is a temporary that is gone when the log is compared, so the exact match also
    // shows that its destruction adds no "closeall" line.
    fake.shared(3.3, 4, 5);
    EXPECT_EQ(*fake.log, (Log{"node h7 0 0 1", "node h7 0 1 3.3", "enable h7 1", "sleep 200", "rate h7 100000",
                              "scl h7 4", "sda h7 5", "clear h7", "sleep 1000"}));
}

TEST(DigilentAD2, SupplyOutsideItsRangeIsRefusedBeforeAnythingIsCalled) {
    // 0.49 and 5.01 lie just outside the limits that the second loop accepts. NaN compares false
    // with both limits, so a check written as "below or above" would let it through.
    for (double psu : {0.49, 5.01, -1.0, std::nan("")}) {
        FakeDwf fake;
        EXPECT_THROW(fake.shared(psu), AssertionError) << psu;
        EXPECT_TRUE(fake.log->empty()) << psu;
    }
    for (double psu : {0.5, 5.0}) {
        FakeDwf fake;
        EXPECT_NO_THROW(fake.shared(psu)) << psu;
    }
}

TEST(DigilentAD2, HandleWithoutItsLibraryIsRefused) {
    EXPECT_THROW(DigilentAD2(81, 0, 1, std::nullopt, nullptr, HANDLE), AssertionError);
}

TEST(DigilentAD2, DeviceThatCannotBeOpenedIsAConnectionError) {
    FakeDwf fake;
    fake.open_ok = 0;
    EXPECT_EQ(connection_error_of([&] { DigilentAD2(81, 0, 1, std::nullopt, fake.dwf, std::nullopt, fake.clock()); }),
              "AD2: no Digilent device could be opened.");
    // The failed open must be the last call: no setup may follow on a handle that was not opened.
    EXPECT_EQ(*fake.log, Log{"open -1 3"});
}

TEST(DigilentAD2DeathTest, BusThatIsNotFreeEndsTheProgram) {
    FakeDwf fake;
    fake.bus_free = 0;
    // The statement runs in a child process, so its exit leaves the test program running. The text
    // is a regular expression matched against the child's error output, hence the escaped dots.
    EXPECT_EXIT(fake.shared(), testing::ExitedWithCode(255), "Digilent AD2 I2C bus error\\. Check the pull-ups\\.");
}

TEST(DigilentAD2, TransfersUseTheEightBitAddressAndPauseAfterwards) {
    FakeDwf fake;
    auto driver = fake.shared();
    // Drops the setup lines so that the log below holds just the transfers.
    fake.log->clear();

    // A read sends one byte, the register number, and takes the values back in the same transfer.
    EXPECT_EQ(driver.read_n_registers(0x10, 3), (std::vector<int>{0x11, 0x22, 0x33}));
    EXPECT_EQ(driver.read_register(5), 0x11);
    // Register 23 goes out as 0x17 in front of the data, so two values make three bytes.
    driver.write_n_registers(23, {1, 0xFF});
    driver.write_register(0, 9);
    // An empty list still sends the register number, as a transfer of one byte.
    driver.write_n_registers(4, {});
    driver.close_interface();

    EXPECT_EQ(*fake.log, (Log{"writeread h7 0xa2 [0x10] 1 3", "sleep 100", "writeread h7 0xa2 [0x5] 1 1", "sleep 100",
                              "write h7 0xa2 [0x17 0x1 0xff] 3", "sleep 100", "write h7 0xa2 [0x0 0x9] 2", "sleep 100",
                              "write h7 0xa2 [0x4] 1", "sleep 100", "closeall"}));
}

TEST(DigilentAD2, UnacknowledgedOrFailedTransfersAreConnectionErrors) {
    struct Case {
        int nak, transfer_ok;
        std::function<void(DigilentAD2&)> call;
        std::string expected;
    };
    // Any value of nak other than 0 counts as an error, whether negative or positive. With nak at
    // 0 and a failed call, the message reports the library's failure instead of a count.
    const Case cases[] = {
        {-1, 1, [](auto& d) { d.read_n_registers(0, 3); }, "AD2: error reading 3 registers : iNak = -1."},
        {2, 1, [](auto& d) { d.read_register(0); }, "AD2: error reading 1 registers : iNak = 2."},
        {-1, 1, [](auto& d) { d.write_n_registers(0, {1, 2}); }, "AD2: error writing 2 registers : iNak = -1."},
        {1, 1, [](auto& d) { d.write_register(0, 1); }, "AD2: error writing 1 registers : iNak = 1."},
        {0, 0, [](auto& d) { d.read_n_registers(0, 2); },
         "AD2: error reading 2 registers : the device library reported a failure."},
        {0, 0, [](auto& d) { d.write_register(0, 1); },
         "AD2: error writing 1 registers : the device library reported a failure."},
    };
    for (const auto& c : cases) {
        FakeDwf fake;
        auto driver = fake.shared();
        fake.nak = c.nak;
        fake.transfer_ok = c.transfer_ok;
        EXPECT_EQ(connection_error_of([&] { c.call(driver); }), c.expected);
        // The pause must follow a failed transfer too, so it has to come before the throw.
        EXPECT_EQ(fake.log->back(), "sleep 100") << c.expected;
    }
}

TEST(DigilentAD2, BytesThatDoNotFitAreRefusedBeforeTheTransfer) {
    struct Case {
        int address;
        std::function<void(DigilentAD2&)> call;
    };
    // One case for each thing that must fit: a value above 255, a negative value, a register
    // number above 255, a negative count, and 128, the first address that needs more than seven
    // bits.
    const Case cases[] = {
        {81, [](auto& d) { d.write_register(0, 256); }},
        {81, [](auto& d) { d.write_n_registers(0, {1, -1}); }},
        {81, [](auto& d) { d.read_register(300); }},
        {81, [](auto& d) { d.read_n_registers(0, -1); }},
        {128, [](auto& d) { d.read_register(0); }},
    };
    for (const auto& c : cases) {
        FakeDwf fake;
        // Built outside the EXPECT_THROW, so address 128 must pass construction and be refused at
        // the transfer.
        DigilentAD2 driver(c.address, 0, 1, std::nullopt, fake.dwf, HANDLE, fake.clock());
        fake.log->clear();
        EXPECT_THROW(c.call(driver), AssertionError);
        EXPECT_TRUE(fake.log->empty());
    }
}

TEST(DwfLibraryLoading, FailuresNameTheFileOrTheMissingFunction) {
    // The system's error text varies, so the test looks only for the path inside the message.
    EXPECT_NE(connection_error_of([] { load_dwf_library("/nonexistent/libdwf.so"); }).find("/nonexistent/libdwf.so"),
              std::string::npos);
    // A library that loads but is not Digilent's.
    EXPECT_NE(connection_error_of([] { load_dwf_library("libm.so.6"); }).find("has no function FDwfDeviceConfigOpen"),
              std::string::npos);
}

TEST(DwfLibraryLoading, DriverWithoutTheLibraryFailsNamingIt) {
    // With the library present the constructor would go on to look for a real device, so the test
    // is skipped there.
    if (void* installed = dlopen(dwf_library_file().c_str(), RTLD_LAZY)) {
        dlclose(installed);
        GTEST_SKIP() << "Digilent's library is installed here";
    }
    const auto message = connection_error_of([] { DigilentAD2(81); });
    // rfind with position 0 can match only at the start, so this tests the prefix. The loader's
    // own reason stands between it and the ending checked next and is left open.
    EXPECT_EQ(message.rfind("cannot load the Digilent device library libdwf.so: ", 0), 0u) << message;
    EXPECT_TRUE(message.ends_with("; install Digilent's WaveForms software, which provides it")) << message;
}

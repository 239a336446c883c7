/*
 * Runs register reads and writes as I2C transfers through the function table in dwf. The
 * constructor settles the library first, then the device handle, then the optional supply, and
 * last the bus pins and a check that the bus is free. Single-register calls go through the burst
 * methods, which send the register number first, pause after the transfer and turn a library
 * failure or a missing acknowledge into a ConnectionError.
 */
#include "vyri2c/bridges/digilent_ad2.hpp"

#include <cstdlib>
#include <iostream>
#include <utility>

#include <fmt/format.h>

#include "vyri2c/core/checked_bytes.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyri2c {

namespace {

constexpr int FIRST_DEVICE = -1;
constexpr int DEVICE_CONFIGURATION = 3;
constexpr double I2C_RATE_HZ = 100000.0;
constexpr std::chrono::milliseconds PAUSE_AFTER_PSU{200};
constexpr std::chrono::milliseconds PAUSE_AFTER_SETUP{1000};
constexpr std::chrono::milliseconds PAUSE_AFTER_TRANSFER{100};

// The caller's mistakes are refused before the library is loaded or anything is switched on.
std::shared_ptr<DwfLibrary> library_of(std::shared_ptr<DwfLibrary> given, const std::optional<int>& hdwf,
                                       const std::optional<double>& psu, const Clock* clock) {
    require(clock != nullptr, "the bridge needs a clock for its pauses");
    // A handle means something only to the library that issued it. The reverse is allowed: a
    // library without a handle leads handle_of to open a device.
    require(given || !hdwf, "a device handle needs the library that opened it");
    if (psu) require(0.5 <= *psu && *psu <= 5.0, fmt::format("psu {} V is outside 0.5 to 5.0 V", *psu));
    return given ? std::move(given) : load_dwf_library();
}

int handle_of(DwfLibrary& dwf, const std::optional<int>& given) {
    if (given) return *given;
    int handle = 0;
    if (!dwf.FDwfDeviceConfigOpen(FIRST_DEVICE, DEVICE_CONFIGURATION, &handle)) {
        throw ConnectionError("AD2: no Digilent device could be opened.");
    }
    return handle;
}

}  // namespace

// The initialisers depend on the order in which the members are declared: dwf must exist before
// handle_of uses it, and the clock is checked through clock.get() before it is moved into clock_.
DigilentAD2::DigilentAD2(int address, int scl_pin, int sda_pin, std::optional<double> psu,
                         std::shared_ptr<DwfLibrary> shared_dwf, std::optional<int> shared_hdwf,
                         std::shared_ptr<Clock> clock)
    : I2cDriver(address),
      dwf(library_of(std::move(shared_dwf), shared_hdwf, psu, clock.get())),
      hdwf(handle_of(*dwf, shared_hdwf)),
      clock_(std::move(clock)) {
    using IO = CST::ANALOGIO;
    // The voltage is set before the master enable, and the pause lets the supply come up before
    // the bus is checked.
    if (psu) {
        dwf->FDwfAnalogIOChannelNodeSet(hdwf, IO::PSU_POS_CH, IO::PSU_ENABLE, 1.0);
        dwf->FDwfAnalogIOChannelNodeSet(hdwf, IO::PSU_POS_CH, IO::PSU_VOLTAGE, *psu);
        dwf->FDwfAnalogIOEnableSet(hdwf, 1);
        clock_->sleep_for(PAUSE_AFTER_PSU);
    }
    dwf->FDwfDigitalI2cRateSet(hdwf, I2C_RATE_HZ);
    dwf->FDwfDigitalI2cSclSet(hdwf, scl_pin);
    dwf->FDwfDigitalI2cSdaSet(hdwf, sda_pin);
    // Starts at 0, so the bus counts as free only if the library reports it.
    int bus_free = 0;
    dwf->FDwfDigitalI2cClear(hdwf, &bus_free);
    if (bus_free == 0) {
        std::cerr << "Digilent AD2 I2C bus error. Check the pull-ups." << std::endl;
        std::exit(-1);
    }
    clock_->sleep_for(PAUSE_AFTER_SETUP);
}

std::vector<int> DigilentAD2::read_n_registers(int reg, int n) {
    // Checked before the cast below, which would turn -1 into an enormous buffer size.
    require(n >= 0, "negative register count");
    unsigned char tx = checked_byte(reg);
    std::vector<unsigned char> rx(static_cast<std::size_t>(n));
    int nak = 0;
    const int ok = dwf->FDwfDigitalI2cWriteRead(hdwf, address_8bit(), &tx, 1, rx.data(), n, &nak);
    // Comes before the results are judged, so a failed transfer is followed by the same pause as a
    // good one.
    clock_->sleep_for(PAUSE_AFTER_TRANSFER);
    // The indicator counts the byte that was not acknowledged, so any nonzero value is a failure.
    if (!ok) throw ConnectionError(fmt::format("AD2: error reading {} registers : the device library reported a failure.", n));
    if (nak != 0) throw ConnectionError(fmt::format("AD2: error reading {} registers : iNak = {}.", n, nak));
    return {rx.begin(), rx.end()};
}

int DigilentAD2::read_register(int reg) { return read_n_registers(reg, 1).front(); }

void DigilentAD2::write_n_registers(int reg, const std::vector<int>& data) {
    // The register number and the data travel in one transfer: register 0x10 with data 1 and 2
    // sends 10 01 02, a count of 3, while the error messages count only the 2 data bytes.
    std::vector<unsigned char> tx{checked_byte(reg)};
    for (auto byte : checked_bytes(data)) tx.push_back(byte);
    int nak = 0;
    const int ok = dwf->FDwfDigitalI2cWrite(hdwf, address_8bit(), tx.data(), static_cast<int>(tx.size()), &nak);
    clock_->sleep_for(PAUSE_AFTER_TRANSFER);
    if (!ok) {
        throw ConnectionError(
            fmt::format("AD2: error writing {} registers : the device library reported a failure.", data.size()));
    }
    if (nak != 0) throw ConnectionError(fmt::format("AD2: error writing {} registers : iNak = {}.", data.size(), nak));
}

void DigilentAD2::write_register(int reg, int data) { write_n_registers(reg, {data}); }

void DigilentAD2::close_interface() { dwf->FDwfDeviceCloseAll(); }

// Shifts the 7-bit address left by one, leaving the read/write bit 0: 0x51 becomes 0xA2.
unsigned char DigilentAD2::address_8bit() const { return checked_byte(2 * i2c_address); }

}  // namespace vyri2c

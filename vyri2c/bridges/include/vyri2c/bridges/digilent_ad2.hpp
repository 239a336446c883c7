// A bridge through the digital I2C master of a Digilent Analog Discovery 2.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "vyri2c/bridges/dwf_library.hpp"
#include "vyri2c/core/i2c_driver.hpp"
#include "vyri2c/core/clock.hpp"

namespace vyri2c {

class DigilentAD2 : public I2cDriver {
public:
    struct CST {
        // Channel and node indices of the device's power supplies.
        struct ANALOGIO {
            static constexpr int PSU_POS_CH = 0;
            static constexpr int PSU_NEG_CH = 1;
            static constexpr int PSU_ENABLE = 0;
            static constexpr int PSU_VOLTAGE = 1;
        };
    };

    // Without dwf, loads the library; without hdwf, opens the first device. What is given is shared
    // with its owner. psu, in volts (0.5 to 5.0), switches on the positive supply first.
    // A bus that is not free ends the program, as the device cannot be used until it is rewired.
    explicit DigilentAD2(int i2c_address, int scl_pin = 0, int sda_pin = 1, std::optional<double> psu = std::nullopt,
                         std::shared_ptr<DwfLibrary> dwf = nullptr, std::optional<int> hdwf = std::nullopt,
                         std::shared_ptr<Clock> clock = real_clock());

    std::vector<int> read_n_registers(int reg, int n) override;
    int read_register(int reg) override;
    void write_n_registers(int reg, const std::vector<int>& data) override;
    void write_register(int reg, int data) override;

    // Closes every Digilent device this process opened; nothing else closes the device.
    void close_interface();

    const std::shared_ptr<DwfLibrary> dwf;
    const int hdwf;

private:
    unsigned char address_8bit() const;

    std::shared_ptr<Clock> clock_;
};

}  // namespace vyri2c

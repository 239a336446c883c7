// Digilent's device library, loaded at run time, as the table of the functions the AD2 bridge calls.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace vyri2c {

// The library's C functions under their own names; each returns nonzero on success.
// Device handles are ints; I2C addresses are in 8-bit form. Tests fill the table with fakes.
struct DwfLibrary {
    std::function<int(int device_index, int config_index, int* hdwf)> FDwfDeviceConfigOpen;
    std::function<int(int hdwf, int channel, int node, double value)> FDwfAnalogIOChannelNodeSet;
    std::function<int(int hdwf, int enable)> FDwfAnalogIOEnableSet;
    std::function<int(int hdwf, double hz)> FDwfDigitalI2cRateSet;
    std::function<int(int hdwf, int channel)> FDwfDigitalI2cSclSet;
    std::function<int(int hdwf, int channel)> FDwfDigitalI2cSdaSet;
    std::function<int(int hdwf, int* bus_free)> FDwfDigitalI2cClear;
    std::function<int(int hdwf, unsigned char address, unsigned char* tx, int tx_count, unsigned char* rx,
                      int rx_count, int* nak)>
        FDwfDigitalI2cWriteRead;
    std::function<int(int hdwf, unsigned char address, unsigned char* tx, int tx_count, int* nak)>
        FDwfDigitalI2cWrite;
    std::function<int()> FDwfDeviceCloseAll;

    // Keeps the loaded library mapped while the table is in use; empty for fakes.
    std::shared_ptr<void> library;
};

// "dwf.dll" on Windows, the framework on macOS, "libdwf.so" elsewhere.
std::string dwf_library_file();

// ConnectionError naming the file, or the missing function, when the library cannot be used.
std::shared_ptr<DwfLibrary> load_dwf_library(const std::string& file = dwf_library_file());

}  // namespace vyri2c

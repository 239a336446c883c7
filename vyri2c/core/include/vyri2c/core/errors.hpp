// The project's exception hierarchy; callers tell failures apart by class.
#pragma once

#include <stdexcept>
#include <string>

namespace vyri2c {

class VyrError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    // The class name, for the developers' error log only, e.g. "ValueError".
    virtual const char* kind() const noexcept = 0;
    // What went wrong in plain words, for a failure raised without a message.
    virtual const char* plain_reason() const noexcept = 0;
};

#define VYR_DECLARE_ERROR(NAME, BASE, REASON)                                     \
    class NAME : public BASE {                                                    \
    public:                                                                       \
        explicit NAME(const std::string& message = {}) : BASE(message) {}         \
        const char* kind() const noexcept override { return #NAME; }              \
        const char* plain_reason() const noexcept override { return REASON; }     \
    }

// A violated precondition of the chip model: wrong type, value not in a table, index out of range.
VYR_DECLARE_ERROR(AssertionError, VyrError,
                  "a value is outside what the chip's conversions accept");
VYR_DECLARE_ERROR(ValueError, VyrError,
                  "a value is outside what the chip's conversions accept");
VYR_DECLARE_ERROR(ZeroDivisionError, VyrError,
                  "a conversion would divide by zero; check the settings it uses");
// The message is the missing key.
VYR_DECLARE_ERROR(KeyError, VyrError,
                  "a required key is missing");
// Bridge failures; the GUI and the command line catch both as "kit not connected".
VYR_DECLARE_ERROR(BridgeError, VyrError,
                  "the kit did not answer");
VYR_DECLARE_ERROR(SerialError, BridgeError,
                  "the serial port failed");
VYR_DECLARE_ERROR(ShortReadError, BridgeError,
                  "the kit's reply was cut short");
// Failures of the other bridges, which the "kit not connected" handlers deliberately do not catch:
// the Linux I2C bus (with the system's error text) and the Digilent device.
VYR_DECLARE_ERROR(I2cBusError, VyrError,
                  "the I2C bus failed");
VYR_DECLARE_ERROR(ConnectionError, VyrError,
                  "the Digilent device could not be reached");
// An operation called by name with a wrong number or name of arguments.
VYR_DECLARE_ERROR(UsageError, VyrError,
                  "the operation was called with wrong arguments");
// Malformed input text (configuration files, YAML) or a value that cannot be written out.
VYR_DECLARE_ERROR(FormatError, VyrError,
                  "the text is not in the form expected");
// Text that is not valid YAML, or YAML that builds no plain data; the message gives line and column.
VYR_DECLARE_ERROR(YamlError, FormatError,
                  "the file is not valid YAML");
// A file that cannot be opened, read, written or replaced; the message names the file.
VYR_DECLARE_ERROR(FileError, VyrError,
                  "a file could not be read or written");
// The chip answers, but what it gives cannot be trusted or is not what was asked: reads that never
// agree on a noisy line, a set-up it did not take, measurements that never come. The message is
// for the user as it stands.
VYR_DECLARE_ERROR(ChipStateError, VyrError,
                  "the chip's state cannot be trusted");

#undef VYR_DECLARE_ERROR

// The failure as the user reads it in a box or on stderr: its message (a missing key named as
// such), or its plain reason when it has none. Never the class name, which means nothing to them.
std::string describe(const VyrError& e);

// Throws AssertionError with the message when the condition does not hold.
inline void require(bool condition, const std::string& message = {}) {
    if (!condition) throw AssertionError(message);
}

}  // namespace vyri2c

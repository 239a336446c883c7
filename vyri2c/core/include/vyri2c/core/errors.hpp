// The project's exception hierarchy; callers tell failures apart by class.
#pragma once

#include <stdexcept>
#include <string>

namespace vyri2c {

class VyrError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    // The class name as the command line and logs show it, e.g. "ValueError".
    virtual const char* kind() const noexcept = 0;
};

#define VYR_DECLARE_ERROR(NAME, BASE)                                \
    class NAME : public BASE {                                       \
    public:                                                          \
        explicit NAME(const std::string& message = {}) : BASE(message) {} \
        const char* kind() const noexcept override { return #NAME; } \
    }

// A violated precondition of the chip model: wrong type, value not in a table, index out of range.
VYR_DECLARE_ERROR(AssertionError, VyrError);
VYR_DECLARE_ERROR(ValueError, VyrError);
VYR_DECLARE_ERROR(ZeroDivisionError, VyrError);
// The message is the missing key.
VYR_DECLARE_ERROR(KeyError, VyrError);
// Bridge failures; the GUI and the command line catch both as "kit not connected".
VYR_DECLARE_ERROR(BridgeError, VyrError);
VYR_DECLARE_ERROR(SerialError, BridgeError);
VYR_DECLARE_ERROR(ShortReadError, BridgeError);
// Failures of the other bridges, which the "kit not connected" handlers deliberately do not catch:
// the Linux I2C bus (with the system's error text) and the Digilent device.
VYR_DECLARE_ERROR(I2cBusError, VyrError);
VYR_DECLARE_ERROR(ConnectionError, VyrError);
// An operation called by name with a wrong number or name of arguments.
VYR_DECLARE_ERROR(UsageError, VyrError);
// Malformed input text (configuration files, YAML) or a value that cannot be written out.
VYR_DECLARE_ERROR(FormatError, VyrError);
// Text that is not valid YAML, or YAML that builds no plain data; the message gives line and column.
VYR_DECLARE_ERROR(YamlError, FormatError);
// A file that cannot be opened, read, written or replaced; the message names the file.
VYR_DECLARE_ERROR(FileError, VyrError);
// The chip answers, but what it gives cannot be trusted or is not what was asked: reads that never
// agree on a noisy line, a set-up it did not take, measurements that never come. The message is
// for the user as it stands.
VYR_DECLARE_ERROR(ChipStateError, VyrError);

#undef VYR_DECLARE_ERROR

// "Kind: message", or the kind alone when there is no message.
std::string describe(const VyrError& e);

// Throws AssertionError with the message when the condition does not hold.
inline void require(bool condition, const std::string& message = {}) {
    if (!condition) throw AssertionError(message);
}

}  // namespace vyri2c

// The comparison of a written register image with what the chip gives back.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vyri2c/config/register_config.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/core/value.hpp"

namespace vyri2c {

// The image as written and as read back, by image position (the address for a burst from 0).
struct ReadBack {
    std::vector<RegisterConfig> registers;
    std::vector<int> written;
    std::vector<int> read;
    // Addresses of the writable registers whose read-back differs from what was written. CTRL is
    // left out: the chip acts on it rather than keeping it.
    std::vector<int> differing;

    bool matches() const { return differing.empty(); }
};

// ValueError when the read-back is shorter than the image.
ReadBack compare_read_back(const RegisterSetConfig& image, const std::vector<int>& read);

// One line per differing register, in raw bytes: "VOVCH (0x0B): wrote 0x5B, read back 0x50"; the
// configuration is not needed for that.
std::vector<std::string> describe_registers(const ReadBack& read_back, const Value& config = {});

// How a caller words the differences, given the configuration whose image was written.
using ReadBackDescriber = std::function<std::vector<std::string>(const ReadBack&, const Value& config)>;

// A write whose read-back differs; lines holds the differences as the user reads them.
class ReadBackError : public VyrError {
public:
    ReadBackError(ReadBack read_back, std::vector<std::string> lines);
    const char* kind() const noexcept override { return "ReadBackError"; }
    const char* plain_reason() const noexcept override { return "the registers read back differ from those written"; }
    const ReadBack& read_back() const noexcept { return read_back_; }
    const std::vector<std::string>& lines() const noexcept { return lines_; }

private:
    ReadBack read_back_;
    std::vector<std::string> lines_;
};

}  // namespace vyri2c

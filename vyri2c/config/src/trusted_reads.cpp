// Reads that are believed only when they agree: several reads of a span, single re-reads of a
// register that differs.
#include "vyri2c/config/trusted_reads.hpp"

#include <algorithm>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "vyri2c/core/errors.hpp"

namespace vyri2c {

namespace {

// Each try reads the span twice, so steady_read gives up after 3 * 2 = 6 reads.
constexpr int STEADY_READ_TRIES = 3;
constexpr int CONFIRM_RE_READS = 3;

std::string register_name(const RegisterSet& registers, int address) {
    const auto reg = registers.get_by_address(address);
    return reg ? reg->name : fmt::format("register 0x{:02X}", address);
}

// The offsets of the writable registers in the span.
std::vector<std::size_t> compared_offsets(const RegisterSet& registers, int start, int count) {
    // Offsets count from start, so they index the bytes of a read directly. Addresses without a
    // register and registers that are not writable are left out, so a difference there never
    // counts as disagreement.
    std::vector<std::size_t> offsets;
    for (int i = 0; i < count; ++i) {
        const auto reg = registers.get_by_address(start + i);
        if (reg && reg->writable()) offsets.push_back(static_cast<std::size_t>(i));
    }
    return offsets;
}

// With no offsets to compare, any two reads agree, because all_of is true for an empty range.
bool agree(const std::vector<int>& a, const std::vector<int>& b, const std::vector<std::size_t>& offsets) {
    return std::all_of(offsets.begin(), offsets.end(), [&](std::size_t i) { return a.at(i) == b.at(i); });
}

[[noreturn]] void unsteady(const RegisterSet& registers, int start, const std::vector<std::vector<int>>& reads,
                           const std::vector<std::size_t>& offsets) {
    std::string example;
    for (std::size_t i : offsets) {
        std::vector<std::string> codes;
        for (const auto& read : reads) codes.push_back(fmt::format("0x{:02X}", read.at(i)));
        // Skips registers that read the same every time; the first one that varied becomes the
        // example in the message.
        if (std::all_of(reads.begin(), reads.end(), [&](const auto& r) { return r.at(i) == reads.front().at(i); }))
            continue;
        example = fmt::format(" ({} read {})", register_name(registers, start + static_cast<int>(i)),
                              fmt::join(codes, ", "));
        break;
    }
    throw ChipStateError(fmt::format(
        "The chip's registers read differently each time, {} reads without two alike{}: bytes are corrupted "
        "between the kit and the computer, so no read can be trusted. Check the USB cable and the kit's "
        "supply, then try again.",
        reads.size(), example));
}

}  // namespace

// Returns the first read that agrees with any earlier one, not just with the one before it: reads
// A, B, A return the third. At least two reads are therefore made. Bytes outside the compared
// offsets come from the latest read and may differ from the earlier ones.
std::vector<int> steady_read(I2cDriver& bridge, const RegisterSet& registers, int start, int count) {
    const auto offsets = compared_offsets(registers, start, count);
    std::vector<std::vector<int>> reads;
    for (int attempt = 0; attempt < STEADY_READ_TRIES; ++attempt) {
        for (int i = 0; i < 2; ++i) {
            auto read = bridge.read_n_registers(start, count);
            require(read.size() == static_cast<std::size_t>(count), "the bridge returned a short read");
            for (const auto& earlier : reads)
                if (agree(earlier, read, offsets)) return read;
            reads.push_back(std::move(read));
        }
    }
    unsteady(registers, start, reads, offsets);
}

std::vector<RegisterDifference> confirm_registers(I2cDriver& bridge, std::vector<std::pair<int, int>> expected) {
    std::vector<RegisterDifference> differences;
    if (expected.empty()) return differences;
    // Pairs sort by address first, so front and back bound the span and one bulk read covers it:
    // addresses 3 and 7 give 5 registers from 3 on.
    std::sort(expected.begin(), expected.end());
    const int first = expected.front().first;
    const auto span = bridge.read_n_registers(first, expected.back().first - first + 1);
    for (const auto& [address, value] : expected) {
        int read = span.at(static_cast<std::size_t>(address - first));
        // Only a register that differs is read again, up to three times, and one matching read is
        // enough to accept it. If none matches, the last value read is the one reported.
        for (int again = 0; read != value && again < CONFIRM_RE_READS; ++again) read = bridge.read_register(address);
        if (read != value) differences.push_back({address, value, read});
    }
    return differences;
}

std::string difference_text(const RegisterSet& registers, const RegisterDifference& difference) {
    return fmt::format("{} (0x{:02X}) reads 0x{:02X}, not 0x{:02X}", register_name(registers, difference.address),
                       difference.address, difference.read, difference.expected);
}

}  // namespace vyri2c

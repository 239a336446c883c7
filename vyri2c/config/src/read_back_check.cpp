/*
 * Compares the register values read from the chip with the image written to it and words the
 * differences. compare_read_back records the differing addresses, describe_registers turns them
 * into lines, and ReadBackError carries both, with the first line as its message.
 */
#include "vyri2c/config/read_back_check.hpp"

#include <fmt/format.h>

namespace vyri2c {

namespace {

constexpr const char* CTRL = "CTRL";

std::string first_line(const std::vector<std::string>& lines) {
    return lines.empty() ? "the registers read back differ from those written" : lines.front();
}

}  // namespace

ReadBack compare_read_back(const RegisterSetConfig& image, const std::vector<int>& read) {
    // Registers and written values both come sorted by address, so one index serves both; the
    // values in read must follow the same order.
    ReadBack result{image.get_register_list(), image.register_values_to_list(), read, {}};
    // Fewer values would make the loop index past the end of read; surplus ones are kept but not
    // compared.
    if (read.size() < result.written.size())
        throw ValueError(fmt::format("{} registers were read back for an image of {}", read.size(),
                                     result.written.size()));
    for (std::size_t i = 0; i < result.registers.size(); ++i) {
        const auto& reg = result.registers[i];
        // A register without 'w' in its access was not set by the write, and CTRL is exempt by
        // name.
        if (reg.rw.find('w') == std::string::npos || reg.name == CTRL) continue;
        if (result.written[i] != read[i]) result.differing.push_back(reg.address);
    }
    return result;
}

std::vector<std::string> describe_registers(const ReadBack& read_back, const Value&) {
    std::vector<std::string> lines;
    for (int address : read_back.differing) {
        for (std::size_t i = 0; i < read_back.registers.size(); ++i) {
            if (read_back.registers[i].address != address) continue;
            lines.push_back(fmt::format("{} (0x{:02X}): wrote 0x{:02X}, read back 0x{:02X}", read_back.registers[i].name,
                                        address, read_back.written[i], read_back.read[i]));
        }
    }
    return lines;
}

// The base is built first, so first_line reads the lines before they are moved into the member.
ReadBackError::ReadBackError(ReadBack read_back, std::vector<std::string> lines)
    : VyrError(first_line(lines)), read_back_(std::move(read_back)), lines_(std::move(lines)) {}

}  // namespace vyri2c

/*
 * Turns the word pairs of a command into checked register assignments, then writes them one at a
 * time. Parsing touches no chip and throws on the first bad pair, so the caller has the full list
 * before it starts writing. Each write is followed by a read of the same register, except for
 * CTRL, and the outcome carries both the wording and whether the values differ.
 */
#include "register_assignments.hpp"

#include <variant>

#include <fmt/format.h>

#include "vyr_panels/raw_value.hpp"
#include "vyri2c/core/closest_name.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyrctl {

namespace {

// The name is tried before the number. A number that is out of range or belongs to no register
// ends in the same "no register" message as an unknown name.
vyri2c::Register register_named(const std::string& word, const vyri2c::RegisterSet& registers) {
    if (auto reg = registers.get_by_name(word)) return *reg;
    const auto number = vyr_panels::parse_raw_value(word);
    if (const auto* address = std::get_if<vyr_panels::RawByte>(&number))
        if (auto reg = registers.get_by_address(address->value)) return *reg;
    std::vector<std::string> names;
    for (const auto& reg : registers.get_register_list()) names.push_back(reg.name);
    std::string message = "no register '" + word + "'";
    if (auto meant = vyri2c::closest_name(word, names)) message += "; did you mean '" + *meant + "'?";
    throw vyri2c::UsageError(message);
}

int byte_for(const std::string& text, const vyri2c::Register& reg) {
    const auto value = vyr_panels::parse_raw_value(text);
    if (std::holds_alternative<vyr_panels::RawNotANumber>(value))
        throw vyri2c::UsageError(vyr_panels::wrong_raw_value(text, reg.address));
    if (std::holds_alternative<vyr_panels::RawOutOfRange>(value))
        throw vyri2c::UsageError(
            fmt::format("{} (register 0x{:02X})", vyr_panels::raw_value_out_of_range(), reg.address));
    return std::get<vyr_panels::RawByte>(value).value;
}

}  // namespace

std::vector<RegisterAssignment> register_assignments(const std::vector<std::string>& words,
                                                     const vyri2c::RegisterSet& registers) {
    // An odd count means at least one word, so back() is valid, and an even one makes words[i + 1]
    // valid in the loop. For VOVDIS 0x1F CTRL the message names CTRL.
    if (words.size() % 2 != 0) throw vyri2c::UsageError("register '" + words.back() + "' has no value");
    std::vector<RegisterAssignment> assignments;
    for (std::size_t i = 0; i < words.size(); i += 2) {
        const auto reg = register_named(words[i], registers);
        if (!reg.writable())
            throw vyri2c::UsageError(fmt::format("{} (0x{:02X}) is read-only", reg.name, reg.address));
        // A register given twice yields two entries in the order typed; nothing is merged.
        assignments.push_back({reg, byte_for(words[i + 1], reg)});
    }
    return assignments;
}

AssignmentOutcome write_assignment(vyri2c::I2cDriver& bridge, const RegisterAssignment& assignment) {
    const auto& [reg, value] = assignment;
    bridge.write_register(reg.address, value);
    const std::string written = fmt::format("Register 0x{:02X} ({}): ", reg.address, reg.name);
    // Returns before the read below, so CTRL is never read here and differs stays false.
    if (reg.name == "CTRL") return {written + fmt::format("written 0x{:02X}, not read back", value)};
    const int read = bridge.read_register(reg.address);
    // Writing 0x5B and reading 0x50 sets differs to true; the mismatch is reported, not thrown.
    if (read != value) return {written + fmt::format("wrote 0x{:02X}, read back 0x{:02X}.", value, read), true};
    return {written + fmt::format("written 0x{:02X}, read back 0x{:02X}", value, read)};
}

}  // namespace vyrctl

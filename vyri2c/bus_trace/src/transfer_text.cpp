/*
 * Turns I2C transfers into one-line texts: address byte, direction, byte count and, where a start
 * register is known, each value under its register's name. A write takes its first data byte as
 * the register pointer, while a read reply gets its start register from the caller. Transfers that
 * carry fewer bytes than announced are marked as cut short.
 */
#include "vyri2c/bus_trace/transfer_text.hpp"

#include <algorithm>
#include <iterator>

#include <fmt/format.h>

namespace vyri2c {

namespace {

std::string byte_count(std::size_t n) { return fmt::format("{} byte{}", n, n == 1 ? "" : "s"); }

// The chip's register pointer wraps from 255 to 0.
int register_at(int first, std::size_t offset) { return (first + static_cast<int>(offset)) & 0xFF; }

// Each value belongs to the register after the previous one, so a run starting at 255 continues at
// 0.
std::string named_values(const RegisterNames& names, int slave, int first, std::span<const std::uint8_t> values) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i)
        text += fmt::format("{}{}={}", i == 0 ? "" : " ", names.label(slave, register_at(first, i)),
                            hex_byte(values[i]));
    return text;
}

}  // namespace

std::string hex_byte(int value) { return fmt::format("0x{:02X}", value); }

std::string hex_bytes(std::span<const std::uint8_t> bytes) {
    std::string text;
    // Two digits and a separator per byte, so the appends need no regrowth.
    text.reserve(bytes.size() * 3);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        fmt::format_to(std::back_inserter(text), "{}{:02X}", i == 0 ? "" : " ", bytes[i]);
    return text;
}

std::string write_transfer_text(const RegisterNames& names, int address_byte, std::span<const std::uint8_t> data,
                                std::optional<std::size_t> count) {
    // Never less than the bytes present, so declared - 1 cannot wrap once data is known to be
    // non-empty.
    const std::size_t declared = std::max(count.value_or(data.size()), data.size());
    // Bit 0 of the address byte is the read/write bit: 0xA2 >> 1 gives slave 81.
    const int slave = address_byte >> 1;
    const std::string head = "S " + hex_byte(address_byte) + " W ";
    // Has to come before data.front(), which is undefined on an empty span.
    if (data.empty()) return head + byte_count(declared) + (declared > 0 ? " (cut short: 0 sent)" : "");
    const int reg = data.front();
    // A single byte only sets the register pointer, so there is no value to show.
    if (declared == 1) {
        const auto* name = names.name(slave, reg);
        return head + hex_byte(reg) + (name ? " (" + *name + ")" : "");
    }
    const auto values = data.subspan(1);
    std::string text = head + byte_count(declared - 1) + " from " + hex_byte(reg) + ": " +
                       named_values(names, slave, reg, values);
    // With count 4 and two bytes sent, one value of three arrived: "(cut short: 1 of 3)".
    if (values.size() < declared - 1) text += fmt::format(" (cut short: {} of {})", values.size(), declared - 1);
    return text;
}

std::string read_transfer_text(int address_byte, int count) {
    return "S " + hex_byte(address_byte) + " R " + byte_count(static_cast<std::size_t>(count));
}

std::string read_reply_text(const RegisterNames& names, int address_byte, std::optional<int> from, int count,
                            std::span<const std::uint8_t> reply) {
    std::string text = read_transfer_text(address_byte, count);
    if (from) text += " from " + hex_byte(*from);
    text += " → ";
    // Without a start register the bytes cannot be tied to names and are shown as plain hex.
    text += from ? named_values(names, address_byte >> 1, *from, reply) : hex_bytes(reply);
    if (static_cast<int>(reply.size()) < count) text += fmt::format(" (cut short: {} of {})", reply.size(), count);
    return text;
}

}  // namespace vyri2c

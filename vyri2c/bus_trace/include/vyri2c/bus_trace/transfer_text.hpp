// I2C transactions in the bus log's words: S, the address byte, W or R, the registers by name, P.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "vyri2c/bus_trace/register_names.hpp"

namespace vyri2c {

// "0x05", as addresses and values are shown.
std::string hex_byte(int value);
// "53 A2 04", as raw bytes are shown.
std::string hex_bytes(std::span<const std::uint8_t> bytes);

// A write transfer whose first data byte is the register address: "S 0xA2 W 3 bytes from 0x05:
// VOVDIS=0x06 VCHRDY=0x05 VOVCH=0x3A", or "S 0xA2 W 0x05 (VOVDIS)" when it only sets the address.
// A count the transfer declared beyond the bytes it holds says how much it was cut short.
std::string write_transfer_text(const RegisterNames& names, int address_byte, std::span<const std::uint8_t> data,
                                std::optional<std::size_t> count = std::nullopt);

// A read transfer as asked: "S 0xA3 R 3 bytes".
std::string read_transfer_text(int address_byte, int count);

// A read transfer as answered, from the register it began at when known: "S 0xA3 R 3 bytes from
// 0x05 → VOVDIS=0x06 VCHRDY=0x05 VOVCH=0x3A"; without it the bytes as they came.
std::string read_reply_text(const RegisterNames& names, int address_byte, std::optional<int> from, int count,
                            std::span<const std::uint8_t> reply);

}  // namespace vyri2c

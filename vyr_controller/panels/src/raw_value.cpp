/*
 * Parses a register value typed by hand into a byte, and tells text that is no number apart from a
 * number that does not fit. A "0x" or "0b" prefix picks the base, and what remains must be digits
 * to the very end. For example "0x1F" gives 31, "0b101" gives 5, "256" is out of range and "12a"
 * is not a number.
 */
#include "vyr_panels/raw_value.hpp"

#include <charconv>
#include <cstdint>

#include <fmt/format.h>

namespace vyr_panels {

namespace {

constexpr std::string_view BLANKS = " \t";

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(BLANKS);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(BLANKS) - first + 1);
}

}  // namespace

RawValue parse_raw_value(std::string_view text) {
    int base = 10;
    if (text.starts_with("0x")) base = 16;
    if (text.starts_with("0b")) base = 2;
    std::string_view number = trimmed(base == 10 ? text : text.substr(2));
    bool negative = false;
    if (!number.empty() && (number.front() == '+' || number.front() == '-')) {
        negative = number.front() == '-';
        number.remove_prefix(1);
    }
    // Digits only from here: from_chars would take a sign of its own, and nothing may trail them.
    if (number.empty() || number.front() == '+' || number.front() == '-') return RawNotANumber{};
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value, base);
    // This test comes before the overflow test: from_chars consumes all matching digits even on
    // overflow, so a very long number is out of range, but one followed by a letter is not a
    // number. Text without a valid digit also stops here, as nothing is consumed.
    if (end != number.data() + number.size()) return RawNotANumber{};
    if (error == std::errc::result_out_of_range) return RawOutOfRange{};
    // "-0" is accepted as 0, while "-5" is a number outside the range.
    if (negative && value != 0) return RawOutOfRange{};
    if (value > 255) return RawOutOfRange{};
    return RawByte{static_cast<int>(value)};
}

std::string wrong_raw_value(std::string_view text, int address) {
    return fmt::format("Wrong value: {} (register 0x{:02X})", text, address);
}

std::string raw_value_out_of_range() { return "Value out of range: must be in range 0x00 - 0xFF (0 to 255)"; }

}  // namespace vyr_panels

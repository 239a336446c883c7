// Writing a text as a YAML double-quoted scalar that reads back as the same text.
#include "yaml_double_quoted.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <optional>

#include "vyri2c/core/errors.hpp"

namespace vyr_monitoring {

namespace {

// The code point starting at text[i], advancing i past it; nothing for bytes that are not UTF-8
// (overlong forms and surrogates included).
std::optional<char32_t> next_code_point(const std::string& text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                                                                : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
    if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) return std::nullopt;
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const auto byte = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
        if ((byte & 0xC0) != 0x80) return std::nullopt;
        point = (point << 6) | (byte & 0x3F);
    }
    constexpr char32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < SMALLEST[length] || point > 0x10FFFF || (point >= 0xD800 && point < 0xE000)) return std::nullopt;
    i += static_cast<std::size_t>(length);
    return point;
}

// What a YAML reader takes raw inside quotes; NEL and the Unicode line and paragraph separators
// count as line breaks there, and a byte-order mark is dropped.
bool stands_raw(char32_t c) {
    return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c < 0xD800 && c != 0x2028 && c != 0x2029) ||
           (c >= 0xE000 && c < 0xFFFE && c != 0xFEFF) || c >= 0x10000;
}

std::string escape(char32_t c) {
    switch (c) {
    case '"': return "\\\"";
    case '\\': return "\\\\";
    case '\0': return "\\0";
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\r': return "\\r";
    default: break;
    }
    const auto code = static_cast<std::uint32_t>(c);
    if (c < 0x100) return fmt::format("\\x{:02X}", code);
    return fmt::format("\\u{:04X}", code);
}

}  // namespace

std::string yaml_double_quoted(const std::string& text) {
    std::string quoted = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const auto c = next_code_point(text, i);
        if (!c) throw vyri2c::FormatError("the text is not UTF-8");
        if (*c != '"' && *c != '\\' && stands_raw(*c)) quoted.append(text, start, i - start);
        else quoted += escape(*c);
    }
    return quoted + '"';
}

}  // namespace vyr_monitoring

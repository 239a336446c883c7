/*
 * Reads a format text from left to right into a FormatSpec. One position moves through the
 * optional fields in their fixed order: fill and alignment, sign, 'z', '#', '0', width, grouping,
 * precision, type. A field that is absent leaves the position where it is, so a character out of
 * order ends up in the check for leftovers. Whether the type suits the value is decided later, by
 * the code that formats it.
 */
#include "format_fields.hpp"

#include <limits>

#include "vyri2c/core/errors.hpp"

namespace vyr_panels {

namespace {

bool is_align(char c) { return c == '<' || c == '>' || c == '=' || c == '^'; }

// Bytes of the UTF-8 character that starts with `lead`; a stray byte counts as one.
std::size_t character_length(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

[[noreturn]] void malformed(std::string_view spec, const std::string& why) {
    throw vyri2c::FormatError("format specifier '" + std::string(spec) + "': " + why);
}

// A run of decimal digits at `pos`; nothing when there is none.
std::optional<std::size_t> read_count(std::string_view spec, std::size_t& pos) {
    // Kept within int, the limit of the digit conversions behind the formatting.
    constexpr std::size_t LIMIT = std::numeric_limits<int>::max();
    std::size_t start = pos;
    std::size_t count = 0;
    // The limit is tested after each digit, so a long run is refused as soon as it passes the
    // limit.
    for (; pos < spec.size() && spec[pos] >= '0' && spec[pos] <= '9'; ++pos) {
        count = count * 10 + static_cast<std::size_t>(spec[pos] - '0');
        if (count > LIMIT) malformed(spec, "too many decimal digits");
    }
    if (pos == start) return std::nullopt;
    return count;
}

// Needs the type, so it runs after all fields are read. Decimal and float types group by three
// with either separator; binary, octal and hexadecimal take only '_' and group by four, as in
// "ffff_ffff".
void check_grouping(std::string_view spec, FormatSpec& f) {
    if (f.grouping == '\0') return;
    switch (f.type) {
    case '\0': case 'd': case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case '%':
        return;
    case 'b': case 'o': case 'x': case 'X':
        if (f.grouping == '_') {
            f.group_size = 4;
            return;
        }
        break;
    default:
        break;
    }
    malformed(spec, std::string("cannot specify '") + f.grouping + "' with '" + f.type + "'");
}

}  // namespace

FormatSpec parse_format_spec(std::string_view spec) {
    FormatSpec f;
    std::size_t pos = 0;
    const std::size_t fill_length = spec.empty() ? 0 : character_length(static_cast<unsigned char>(spec[0]));
    // The character after the first is tried as alignment before the first itself, so "<<8" means
    // fill '<' and alignment '<', while "<8" has no fill.
    if (fill_length < spec.size() && is_align(spec[fill_length])) {
        f.fill = spec.substr(0, fill_length);
        f.align = spec[fill_length];
        pos = fill_length + 1;
    } else if (!spec.empty() && is_align(spec[0])) {
        f.align = spec[0];
        pos = 1;
    }
    if (pos < spec.size() && (spec[pos] == '+' || spec[pos] == '-' || spec[pos] == ' ')) f.sign = spec[pos++];
    if (pos < spec.size() && spec[pos] == 'z') {
        f.no_negative_zero = true;
        ++pos;
    }
    if (pos < spec.size() && spec[pos] == '#') {
        f.alternate = true;
        ++pos;
    }
    // After an explicit fill the '0' is simply the first digit of the width: "*<08" pads with '*'
    // to 8.
    if (f.fill.empty() && pos < spec.size() && spec[pos] == '0') {
        f.zero_padding = true;
        ++pos;
    }
    f.width = read_count(spec, pos).value_or(0);
    if (pos < spec.size() && (spec[pos] == ',' || spec[pos] == '_')) f.grouping = spec[pos++];
    if (pos < spec.size() && (spec[pos] == ',' || spec[pos] == '_') && f.grouping != '\0') {
        malformed(spec, "cannot specify both ',' and '_'");
    }
    if (pos < spec.size() && spec[pos] == '.') {
        ++pos;
        f.precision = read_count(spec, pos);
        if (!f.precision) malformed(spec, "missing precision");
    }
    // At most one character, the type, may remain.
    if (spec.size() - pos > 1) malformed(spec, "invalid format specifier");
    if (pos < spec.size()) f.type = spec[pos];
    check_grouping(spec, f);
    return f;
}

}  // namespace vyr_panels

/*
 * Holds the table lookups and byte helpers that the chip classes build on, along with a chip whose
 * register set is empty. Encoders go from a value to the position of the nearest table entry, and
 * decoders go from a position back to the entry. Arguments that fail a check are refused through
 * require() before any table access or conversion to text.
 */
#include "vyri2c/chips/vyrxxxxx.hpp"

#include <algorithm>
#include <cmath>

#include "vyri2c/core/checked_bytes.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyri2c {

const VYRxxxxx& VYRxxxxx::get() {
    static const VYRxxxxx chip;
    return chip;
}

const RegisterSet& VYRxxxxx::REG() const {
    static const RegisterSet set;
    return set;
}

// Linear search that needs numeric entries but no order. It does no range check: a target beyond
// the table gives the nearest end, so callers check the range first.
std::int64_t find_closest_value_index(const List& lst, const Value& value) {
    require(!lst.empty());
    double target = value.as_number();
    std::size_t best = 0;
    double best_distance = std::fabs(lst[0].as_number() - target);
    for (std::size_t i = 1; i < lst.size(); ++i) {
        double distance = std::fabs(lst[i].as_number() - target);
        // Strictly less, so on a tie the earlier entry stays; with <= the last of several equal
        // entries would win.
        if (distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    // Equal values lie at equal distances, so the first nearest entry is also its value's first occurrence.
    return static_cast<std::int64_t>(best);
}

Value VYRxxxxx::LUT_index_to_value(const List& lst, const Value& idx) {
    // Checked before the cast, since a negative index would turn into a huge unsigned one.
    require(idx.is_int() && idx.as_int() >= 0 && idx.as_int() < static_cast<std::int64_t>(lst.size()));
    return lst[static_cast<std::size_t>(idx.as_int())];
}

std::int64_t VYRxxxxx::LUT_value_to_index(const List& lst, const Value& value) {
    require(!lst.empty() && value.is_number());
    double v = value.as_number();
    // Only the ends are compared, so the table must be in ascending order. NaN fails here too.
    require(lst.front().as_number() <= v && v <= lst.back().as_number());
    return find_closest_value_index(lst, value);
}

// Takes one value or a list of them; an empty list passes, as all_of is true for no elements.
bool VYRxxxxx::is_8bit_register(const Value& regs) {
    if (!regs.is_list()) return is_byte(regs);
    const List& values = regs.as_list();
    return std::all_of(values.begin(), values.end(), [](const Value& v) { return is_byte(v); });
}

std::string VYRxxxxx::bytes_to_str(const List& str_bytes) {
    std::string out;
    for (const auto& b : str_bytes) {
        // Checked on the full value, so that no out-of-range value is cut down to a character;
        // surrogates are no characters and have no UTF-8 form.
        std::int64_t value = b.as_int();
        require(value >= 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF));
        auto cp = static_cast<std::uint32_t>(value);
        // UTF-8, so that code points above 127 stay one character.
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            // Two bytes: 0xE9 becomes 0xC3 0xA9.
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            // Three bytes: 0x20AC becomes 0xE2 0x82 0xAC.
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

}  // namespace vyri2c

/*
 * Tells whether an entry's meaning holds a word that begins with the given text, ignoring case, so
 * VOV finds VOVDIS but CHRDY does not find VCHRDY.
 */
#include "vyri2c/bus_trace/register_filter.hpp"

#include <cctype>

namespace vyri2c {

namespace {

// The cast matters: isalnum on a negative char is undefined, and meanings can hold non-ASCII
// arrows.
bool word_character(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

bool same_letter(char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
}

}  // namespace

bool mentions_register(const BusEntry& entry, std::string_view text) {
    if (text.empty()) return true;
    const std::string_view meaning = entry.meaning;
    for (std::size_t start = 0; start + text.size() <= meaning.size(); ++start) {
        if (start > 0 && word_character(meaning[start - 1])) continue;
        bool match = true;
        for (std::size_t i = 0; i < text.size() && match; ++i) match = same_letter(meaning[start + i], text[i]);
        if (match) return true;
    }
    return false;
}

}  // namespace vyri2c

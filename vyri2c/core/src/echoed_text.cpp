#include "vyri2c/core/echoed_text.hpp"

namespace vyri2c {

std::string echoed(std::string_view text) {
    constexpr std::string_view CUT = "...";
    if (text.size() <= LONGEST_ECHO) return std::string(text);
    std::size_t end = LONGEST_ECHO - CUT.size();
    // A UTF-8 character is not split: its continuation bytes are 10xxxxxx.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end)) + std::string(CUT);
}

}  // namespace vyri2c

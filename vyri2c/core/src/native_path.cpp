/*
 * Opens files by native path and turns paths into UTF-8 bytes held in a plain std::string.
 */
#include "vyri2c/core/native_path.hpp"

#include <string_view>

namespace vyri2c {

std::FILE* open_file(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
    const std::string_view narrow(mode);
    // Widens the mode character by character, which is right for ASCII modes such as "rb".
    const std::wstring wide(narrow.begin(), narrow.end());
    return _wfopen(path.c_str(), wide.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

std::string path_text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace vyri2c

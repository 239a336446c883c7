// Paths handed to the system in its own spelling and shown as UTF-8, so that folders with names
// outside the ANSI code page work on Windows too (path.string() loses or refuses them there).
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace vyri2c {

// std::fopen of the path's native form (_wfopen on Windows); nullptr with errno set on failure.
std::FILE* open_file(const std::filesystem::path& path, const char* mode);

// The path as UTF-8 text for messages; path.string() throws on Windows for such names.
std::string path_text(const std::filesystem::path& path);

}  // namespace vyri2c

// Replacing a file's content all at once, so that no failure leaves it truncated or half-written.
#pragma once

#include <filesystem>
#include <string_view>

namespace vyri2c {

// Writes the content as text (the platform's line ends) to a new file in the same folder, flushes
// it to the disk and renames it over the path. On any failure the old file stays as it was, the
// new one is removed, and FileError names the path and the system's reason.
void replace_file_content(const std::filesystem::path& path, std::string_view content);

}  // namespace vyri2c

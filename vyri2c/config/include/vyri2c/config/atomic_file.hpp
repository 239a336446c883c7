// Replacing a file's content all at once, so that no failure leaves it truncated or half-written.
#pragma once

#include <filesystem>
#include <string_view>

namespace vyri2c {

// Writes the content as text (the platform's line ends) to a new file in the same folder, flushes
// it to the disk and renames it over the path. On any failure the old file stays as it was, the
// new one is removed, and FileError names the path and the system's reason. New files of earlier
// replacements of the path that were cut off are removed first.
void replace_file_content(const std::filesystem::path& path, std::string_view content);

// Removes the new files that replace_file_content left beside the path when it was cut off (the
// program killed while writing), and nothing else: not the new file of a replacement still under
// way in this or another program, which holds a lock on it. Not on Windows, where such a lock
// would not keep the file. Failures are ignored: such files only take room.
void remove_interrupted_replacements(const std::filesystem::path& path);

}  // namespace vyri2c

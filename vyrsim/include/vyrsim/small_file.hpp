// Reading a small file that any program or person may have put in place: without waiting, and
// without reading more than such a file ever holds.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace vyrsim {

// The content of the regular file at the path, when it holds at most max_bytes; nothing when
// there is no file. Otherwise FileError naming the path and what is wrong: "is a directory", "is
// not a regular file" (a FIFO, a device), "is larger than N bytes", or the system's reason. The
// type is checked on the opened file, so that a link swapped in after a check cannot pass, and
// opening does not wait for a writer of a FIFO.
std::optional<std::string> read_small_file(const std::filesystem::path& path, std::size_t max_bytes);

}  // namespace vyrsim

// Files of the monitoring tests: a folder of the test's own and their bytes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace monitoring_test {

// The test's own configuration folder, made before it starts and removed after it.
inline std::filesystem::path test_folder() { return std::filesystem::path(std::getenv("XDG_CONFIG_HOME")); }

inline std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace monitoring_test

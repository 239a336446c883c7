// An advisory lock on a file, which only one holder has at a time: another program, or another
// open of the file in this one, is refused it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace vyrsim {

class FileLock {
public:
    // Opens the file, creating it, and takes the lock without waiting: nothing while another holder
    // has it; FileError when the file cannot be opened.
    static std::optional<FileLock> try_lock(const std::filesystem::path& path);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&&) = delete;
    // Closing the file releases the lock.
    ~FileLock();

private:
    explicit FileLock(std::intptr_t handle) : handle_(handle) {}

    // A file descriptor, or a Windows handle.
    std::intptr_t handle_;
};

}  // namespace vyrsim

// Advisory locks that tell a new file still being written from one left by a writer that was killed.
#pragma once

#include <cstdio>
#include <filesystem>

namespace vyri2c {

// Held by the writer of a new file until it has been renamed; released when destroyed.
class NewFileLock {
public:
    NewFileLock() = default;
    NewFileLock(const NewFileLock&) = delete;
    NewFileLock& operator=(const NewFileLock&) = delete;
    ~NewFileLock();

    // Creates the file, which must not exist, for writing with the lock taken. nullptr with errno
    // set when it cannot be; EEXIST also when a cleaner took it in the moment before the lock.
    std::FILE* create(const std::filesystem::path& path);

private:
    int fd_ = -1;
};

// Removes the regular file when no writer holds its lock, as after the writer was killed. On
// Windows nothing is removed: a live writer's file cannot be told from a killed one's there.
void remove_if_abandoned(const std::filesystem::path& path);

}  // namespace vyri2c

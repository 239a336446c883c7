/*
 * Holds an exclusive lock on a file for as long as a FileLock object lives. The system ties the
 * lock to the open file and drops it when the program ends, even after a crash, so a leftover lock
 * file blocks nobody. try_lock does not wait: it returns nothing if the lock is taken and throws
 * if the file cannot be opened.
 */
#include "vyrsim/file_lock.hpp"

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include "vyri2c/core/errors.hpp"

namespace vyrsim {

namespace {

constexpr std::intptr_t NO_HANDLE = -1;

}  // namespace

#ifdef _WIN32

std::optional<FileLock> FileLock::try_lock(const std::filesystem::path& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw vyri2c::FileError("cannot open " + path.string() + ": error " + std::to_string(GetLastError()));
    OVERLAPPED whole_file{};
    // Locks one byte at offset 0, which is enough because each program asks for the same byte.
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole_file)) {
        CloseHandle(file);
        return std::nullopt;
    }
    return FileLock(reinterpret_cast<std::intptr_t>(file));
}

FileLock::~FileLock() {
    if (handle_ != NO_HANDLE) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

#else

std::optional<FileLock> FileLock::try_lock(const std::filesystem::path& path) {
    // Not inherited: a program started meanwhile must not keep the kit busy.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) throw vyri2c::FileError("cannot open " + path.string() + ": " + std::strerror(errno));
    int result = 0;
    // A signal can interrupt the call before it has decided anything, so it is tried again.
    do result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return std::nullopt;
        throw vyri2c::FileError("cannot lock " + path.string() + ": " + std::strerror(error));
    }
    return FileLock(fd);
}

FileLock::~FileLock() {
    if (handle_ != NO_HANDLE) ::close(static_cast<int>(handle_));
}

#endif

// The source gives up its handle; otherwise its destructor would close the file and release the
// lock.
FileLock::FileLock(FileLock&& other) noexcept : handle_(std::exchange(other.handle_, NO_HANDLE)) {}

}  // namespace vyrsim

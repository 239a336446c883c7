#include "new_file_lock.hpp"

#include <cerrno>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "vyri2c/core/native_path.hpp"

namespace vyri2c {

#ifdef _WIN32

NewFileLock::~NewFileLock() = default;

std::FILE* NewFileLock::create(const std::filesystem::path& path) { return open_file(path, "wx"); }

void remove_if_abandoned(const std::filesystem::path&) {}

#else

namespace {

// The path still names the open file: a cleaner that locked it first has not removed it.
bool still_named(int fd, const std::filesystem::path& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

int lock_without_waiting(int fd) {
    int result = 0;
    do result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result;
}

}  // namespace

NewFileLock::~NewFileLock() {
    if (fd_ >= 0) ::close(fd_);
}

std::FILE* NewFileLock::create(const std::filesystem::path& path) {
    // Not inherited: a program started meanwhile would hold the lock after this one was killed.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    const bool locked = lock_without_waiting(fd) == 0;
    // A cleaner that found the file before the lock removes it: the name is left to another attempt.
    if (locked ? !still_named(fd, path) : errno == EWOULDBLOCK) {
        ::close(fd);
        errno = EEXIST;
        return nullptr;
    }
    // On a file system without locks no cleaner can lock the file either, so it is written unlocked.
    // The lock belongs to the open file: a second descriptor keeps it after the stream is closed.
    fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    std::FILE* file = fd_ >= 0 ? ::fdopen(fd, "w") : nullptr;
    if (file == nullptr) {
        const int error = errno;
        ::close(fd);
        ::unlink(path.c_str());
        errno = error;
    }
    return file;
}

void remove_if_abandoned(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && lock_without_waiting(fd) == 0 && still_named(fd, path))
        ::unlink(path.c_str());
    ::close(fd);
}

#endif

}  // namespace vyri2c

/*
 * Reads a whole file into a string, up to a size limit, with one implementation for Windows and
 * one for POSIX systems. A missing file yields an empty optional, while a directory, a special
 * file, an oversized file or a system error throws FileError.
 */
#include "vyrsim/small_file.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "vyri2c/core/errors.hpp"
#include "vyri2c/core/native_path.hpp"

namespace vyrsim {

namespace {

[[noreturn]] void refuse(const std::filesystem::path& path, const std::string& what) {
    throw vyri2c::FileError(vyri2c::path_text(path) + " " + what);
}

[[noreturn]] void system_failure(const char* action, const std::filesystem::path& path, int error) {
    throw vyri2c::FileError(std::string(action) + " " + vyri2c::path_text(path) + ": " + std::strerror(error));
}

std::string larger_than(std::size_t max_bytes) { return "is larger than " + std::to_string(max_bytes) + " bytes"; }

}  // namespace

#ifdef _WIN32

std::optional<std::string> read_small_file(const std::filesystem::path& path, std::size_t max_bytes) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    // Tested before the error code, which may be set for a missing file as well.
    if (status.type() == std::filesystem::file_type::not_found) return std::nullopt;
    if (error) throw vyri2c::FileError("cannot open " + vyri2c::path_text(path) + ": " + error.message());
    if (status.type() == std::filesystem::file_type::directory) refuse(path, "is a directory");
    if (status.type() != std::filesystem::file_type::regular) refuse(path, "is not a regular file");
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(vyri2c::open_file(path, "rb"), &std::fclose);
    if (!file) system_failure("cannot open", path, errno);
    // The extra byte reveals an oversized file: with a limit of 10, reading 11 bytes proves it too
    // large without reading the rest.
    std::string text(max_bytes + 1, '\0');
    const std::size_t size = std::fread(text.data(), 1, text.size(), file.get());
    if (std::ferror(file.get())) system_failure("cannot read", path, errno);
    if (size > max_bytes) refuse(path, larger_than(max_bytes));
    text.resize(size);
    return text;
}

#else

namespace {

// Closes the descriptor on every way out, including the throws below, so it must be given a valid
// one.
struct Descriptor {
    int fd;
    ~Descriptor() { ::close(fd); }
};

}  // namespace

std::optional<std::string> read_small_file(const std::filesystem::path& path, std::size_t max_bytes) {
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang before its type could be
    // checked. O_NOCTTY keeps a terminal from becoming the controlling one, and O_CLOEXEC keeps
    // the descriptor out of programs started later.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        system_failure("cannot open", path, errno);
    }
    const Descriptor opened{fd};
    struct stat info {};
    // Asking the open descriptor, not the path, ensures that the file checked is the file read,
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0) system_failure("cannot read", path, errno);
    // A directory can be opened for reading, so it has to be turned away here.
    if (S_ISDIR(info.st_mode)) refuse(path, "is a directory");
    if (!S_ISREG(info.st_mode)) refuse(path, "is not a regular file");
    if (static_cast<std::uintmax_t>(info.st_size) > max_bytes) refuse(path, larger_than(max_bytes));
    // A regular file never makes a read wait; the flag was there for the open alone.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) system_failure("cannot read", path, errno);

    // One byte beyond the limit tells a file that grew since fstat.
    std::string text(max_bytes + 1, '\0');
    std::size_t size = 0;
    // read may return fewer bytes than asked for, so it is repeated until end of file or a full
    // buffer; a call interrupted by a signal is simply tried again.
    while (size < text.size()) {
        const ssize_t n = ::read(fd, text.data() + size, text.size() - size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) system_failure("cannot read", path, errno);
        if (n == 0) break;
        size += static_cast<std::size_t>(n);
    }
    if (size > max_bytes) refuse(path, larger_than(max_bytes));
    text.resize(size);
    return text;
}

#endif

}  // namespace vyrsim

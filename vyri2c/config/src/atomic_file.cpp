/*
 * Replaces a file's content by writing a locked temporary file beside it and renaming that over
 * the target, so a failure before the rename leaves the old content in place. Each replacement
 * first clears temporaries that earlier interrupted runs left for the same target. The naming in
 * create_temporary and the test in is_temporary_of must stay in step, or leftovers are no longer
 * found.
 */
#include "vyri2c/config/atomic_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "new_file_lock.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/core/native_path.hpp"

namespace vyri2c {

namespace {

int flush_to_disk(std::FILE* file) {
#ifdef _WIN32
    return _commit(_fileno(file));
#else
    return fsync(fileno(file));
#endif
}

// A new file is named after its target: the target's name, a dot, a decimal number and this.
constexpr const char* TEMPORARY_SUFFIX = ".tmp";

// A fresh file beside the target, locked until the lock is destroyed.
std::FILE* create_temporary(const std::filesystem::path& path, std::filesystem::path& temporary, NewFileLock& lock) {
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = path;
        temporary += ".";
        temporary += std::to_string(random());
        temporary += TEMPORARY_SUFFIX;
        if (std::FILE* file = lock.create(temporary)) return file;
        // Only a name that is already taken is worth another random number; any other error ends
        // the tries and is reported with its errno.
        if (errno != EEXIST) break;
    }
    throw FileError("cannot write " + path_text(path) + ": " + std::strerror(errno));
}

bool is_temporary_of(const std::filesystem::path& target, const std::filesystem::path& file) {
    const auto name = file.filename().native();
    const auto prefix = target.filename().native() + std::filesystem::path(".").native();
    const auto suffix = std::filesystem::path(TEMPORARY_SUFFIX).native();
    // The strict size test demands at least one digit and keeps prefix and suffix from
    // overlapping. For target a.yaml, a.yaml.57.tmp has 13 characters against 7 + 4 and passes;
    // a.yaml..tmp has 11 and fails.
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()),
                       name.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                       [](auto c) { return c >= '0' && c <= '9'; });
}

}  // namespace

void remove_interrupted_replacements(const std::filesystem::path& path) {
    const auto folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // With the error code, a folder that cannot be listed ends the clean-up quietly instead of
    // stopping the write that follows.
    std::error_code error;
    for (std::filesystem::directory_iterator entries(folder, error), end; !error && entries != end;
         entries.increment(error)) {
        if (is_temporary_of(path, entries->path())) remove_if_abandoned(entries->path());
    }
}

void replace_file_content(const std::filesystem::path& path, std::string_view content) {
    remove_interrupted_replacements(path);
    std::filesystem::path temporary;
    // Held until the new file has its final name, so that no cleaner takes it for a killed writer's.
    NewFileLock lock;
    std::FILE* file = create_temporary(path, temporary, lock);
    // The order matters: fflush hands the C library's buffer to the system, and only then can
    // flush_to_disk push it to the disk.
    bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size() &&
                   std::fflush(file) == 0 && flush_to_disk(file) == 0;
    // Saved at once because fclose may change errno; a failure of fclose itself is reported only
    // when the steps before it succeeded.
    int error = errno;
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    std::error_code ec;
    if (!written) {
        std::filesystem::remove(temporary, ec);
        throw FileError("cannot write " + path_text(path) + ": " + std::strerror(error));
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        // A second error code keeps the rename's own failure in ec for the message.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw FileError("cannot replace " + path_text(path) + ": " + ec.message());
    }
}

}  // namespace vyri2c

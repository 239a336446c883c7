/*
 * Finds the platform's folder for user configuration from environment variables and creates a
 * named folder in it on request. config_folder builds on config_base_folder, which on systems
 * other than Windows may fall back on home_folder. An unset variable with no fallback ends in a
 * FileError.
 */
#include "vyri2c/core/config_folder.hpp"

#include <cstdlib>
#include <system_error>

#include "vyri2c/core/errors.hpp"
#include "vyri2c/core/native_path.hpp"

namespace vyri2c {

namespace {

// An unset variable and an empty one both give an empty path, so callers need a single empty()
// test.
std::filesystem::path environment_folder(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0' ? std::filesystem::path(value)
                                               : std::filesystem::path();
}

std::filesystem::path home_folder() {
    auto home = environment_folder("HOME");
    if (home.empty()) throw FileError("the home folder is unknown: HOME is not set");
    return home;
}

}  // namespace

std::filesystem::path config_base_folder() {
#if defined(_WIN32)
    auto base = environment_folder("APPDATA");
    if (base.empty()) throw FileError("the configuration folder is unknown: APPDATA is not set");
    return base;
#elif defined(__APPLE__)
    return home_folder() / "Library" / "Application Support";
#else
    // The XDG rules make a relative path invalid, to be ignored: otherwise every working folder
    // would get a configuration of its own.
    auto base = environment_folder("XDG_CONFIG_HOME");
    // An absolute XDG_CONFIG_HOME wins and HOME is then not read at all, so it may be unset.
    return base.empty() || base.is_relative() ? home_folder() / ".config" : base;
#endif
}

std::filesystem::path config_folder(std::string_view name) {
    const auto folder = config_base_folder() / std::filesystem::path(name);
    std::error_code error;
    // A folder that already exists is no error here, so repeated calls are fine; missing parents
    // are created too.
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw FileError("cannot create the configuration folder " + path_text(folder) + ": " +
                        error.message());
    }
    return folder;
}

}  // namespace vyri2c

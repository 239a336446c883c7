/*
 * Checks where the per-chip configuration folder is placed and that it is created on demand. Each
 * test points XDG_CONFIG_HOME, and HOME where the fallback is used, at a scratch path, calls the
 * function and looks at the real file system. Environment and working folder belong to the whole
 * process, so both are put back before a test ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "vyri2c/core/config_folder.hpp"
#include "vyri2c/core/errors.hpp"

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // The old value is copied before the change, because setenv may invalidate the pointer getenv
    // returned. An empty optional removes the variable, while an empty string sets it to empty;
    // the tests need that difference.
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Kept as a bare pointer and used again in the destructor, so the name must outlive the
    // object; string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

// Clears what an earlier run left and returns the path without creating it. The test's name is
// part of the path, which keeps tests apart.
fs::path scratch(const std::string& name) {
    const auto dir = fs::temp_directory_path() /
                     (std::string("vyr_cfgdir_") +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name() + name);
    fs::remove_all(dir);
    return dir;
}

TEST(ConfigFolder, XdgConfigHomeWithMissingParentsIsCreated) {
    const auto base = scratch("") / "a" / "b";
    ScopedEnv xdg("XDG_CONFIG_HOME", base.string());
    EXPECT_EQ(vyri2c::config_folder("VYR58641"), base / "VYR58641");
    EXPECT_TRUE(fs::is_directory(base / "VYR58641"));
    EXPECT_EQ(vyri2c::config_folder("VYR58641"), base / "VYR58641");  // existing: no error
    fs::remove_all(scratch(""));
}

TEST(ConfigFolder, EmptyXdgFallsBackToDotConfigInHome) {
    const auto home = scratch("");
    ScopedEnv xdg("XDG_CONFIG_HOME", std::string());
    ScopedEnv home_env("HOME", home.string());
    EXPECT_EQ(vyri2c::config_folder("VYR58641"), home / ".config" / "VYR58641");
    EXPECT_TRUE(fs::is_directory(home / ".config" / "VYR58641"));
    fs::remove_all(home);
}

// The same place from every working folder: a relative XDG_CONFIG_HOME counts as unset.
TEST(ConfigFolder, RelativeXdgConfigHomeIsIgnored) {
    const auto home = scratch("");
    const auto working = scratch("_working");
    fs::create_directories(working);
    const auto old_working = fs::current_path();
    fs::current_path(working);
    ScopedEnv xdg("XDG_CONFIG_HOME", std::string("relative/config"));
    ScopedEnv home_env("HOME", home.string());
    const auto folder = vyri2c::config_folder("VYR58641");
    // Restored before the checks, so that the process is not left inside a folder that is about to
    // be removed.
    fs::current_path(old_working);
    EXPECT_EQ(folder, home / ".config" / "VYR58641");
    EXPECT_TRUE(fs::is_empty(working)) << "nothing made under the working folder";
    fs::remove_all(home);
    fs::remove_all(working);
}

TEST(ConfigFolder, AFileInTheWayIsAFileError) {
    const auto base = scratch("");
    fs::create_directories(base);
    std::ofstream(base / "VYR58641") << "not a folder";
    ScopedEnv xdg("XDG_CONFIG_HOME", base.string());
    EXPECT_THROW(vyri2c::config_folder("VYR58641"), vyri2c::FileError);
    fs::remove_all(base);
}

}  // namespace

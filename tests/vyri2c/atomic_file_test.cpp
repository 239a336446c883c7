#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "vyri2c/config/atomic_file.hpp"

namespace fs = std::filesystem;

namespace {

fs::path own_folder() {
    const auto folder = fs::path(::testing::TempDir()) /
                        ("vyr_atomic_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                         "_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::set<std::string> files_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the file in a child process that the system kills in the middle of writing, as kill -9
// would: past the file size limit, SIGXFSZ ends it.
void replace_and_get_killed(const fs::path& path) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        vyri2c::replace_file_content(path, std::string(1 << 20, 'x'));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the child was not cut off while writing";
}

}  // namespace

TEST(AtomicFile, ACutOffReplacementLeavesTheOldFileAndItsNewFileIsRemovedLater) {
    const auto folder = own_folder();
    const auto path = folder / "state.txt";
    vyri2c::replace_file_content(path, "old\n");
    std::ofstream(folder / "state.txt.bak") << "other";
    std::ofstream(folder / "other.txt.12.tmp") << "other";

    replace_and_get_killed(path);
    EXPECT_EQ(read_file(path), "old\n");
    ASSERT_EQ(files_in(folder).size(), 4u) << "the new file was left behind";

    vyri2c::remove_interrupted_replacements(path);
    EXPECT_EQ(files_in(folder), (std::set<std::string>{"state.txt", "state.txt.bak", "other.txt.12.tmp"}));
    EXPECT_EQ(read_file(path), "old\n");
    fs::remove_all(folder);
}

/*
 * Checks that replacing a file's content leaves either the old or the new text, and that new files
 * abandoned by dead writers are cleaned up without touching anything else. Child processes are cut
 * off in the middle of a write by a file size limit, either killed outright or stopped with the
 * file still open. The tests then compare the folder's full list of names with what should remain.
 * A leftover counts as abandoned when its name fits the pattern of the path's new files and nobody
 * holds a lock on it. Each test works in a folder of its own.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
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

// The process id keeps parallel runs of the same test apart, and the removal clears what an
// earlier run with the same id left. Tests delete the folder as their last step, so one that stops
// at a failed ASSERT leaves it for inspection.
fs::path own_folder() {
    const auto folder = fs::path(::testing::TempDir()) /
                        ("vyr_atomic_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                         "_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// A set makes the comparison independent of the order in which the directory is listed, which is
// unspecified.
std::set<std::string> files_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// A file that cannot be opened gives an empty string rather than an error, so a missing file shows
// up as a mismatch with the expected text.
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
        // 1 << 20 is 1048576 bytes against a limit of 1024, so the write cannot finish. The limit
        // is set in the child alone and leaves the test process free to write.
        const rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        vyri2c::replace_file_content(path, std::string(1 << 20, 'x'));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child that got through the replacement reaches _exit(0) and is reported as exited, not
    // signalled, so the test fails here instead of passing without a cut-off write. _exit also
    // keeps the child from running the test program's own exit handlers.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the child was not cut off while writing";
}

// Runs in place of SIGXFSZ's default action, which would end the process. Stopping keeps the
// descriptors open, and with them the locks.
void stop_here(int) { std::raise(SIGSTOP); }

// Replaces the file in a child process that stops in the middle of writing, its new file open as a
// writer that is still at work has it; the caller kills it.
pid_t replace_and_get_stopped(const fs::path& path) {
    const pid_t child = ::fork();
    if (child == 0) {
        // The handler has to be in place before the write hits the limit, or the child would die
        // instead of stopping.
        std::signal(SIGXFSZ, stop_here);
        const rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        vyri2c::replace_file_content(path, std::string(1 << 20, 'x'));
        ::_exit(0);
    }
    int status = 0;
    // WUNTRACED makes waitpid report a stopped child; without it the call would wait for an end
    // that does not come. A child that ended instead of stopping gives -1, the same value a failed
    // fork leaves in child, so callers only test for a positive id.
    if (child > 0 && (::waitpid(child, &status, WUNTRACED) != child || !WIFSTOPPED(status))) return -1;
    return child;
}

void kill_and_wait(pid_t child) {
    ::kill(child, SIGKILL);
    // SIGKILL also ends a stopped process. Waiting for it matters beyond reaping: once waitpid
    // returns, the child's descriptors are closed and its lock is gone, so the next replacement
    // can remove its file.
    int status = 0;
    ::waitpid(child, &status, 0);
}

}  // namespace

TEST(AtomicFile, ACutOffReplacementLeavesTheOldFileAndItsNewFileIsRemovedLater) {
    const auto folder = own_folder();
    const auto path = folder / "state.txt";
    vyri2c::replace_file_content(path, "old\n");
    std::ofstream(folder / "state.txt.bak") << "other";
    // Bears the pattern of a new file but belongs to other.txt, so cleaning up for state.txt must
    // leave it.
    std::ofstream(folder / "other.txt.12.tmp") << "other";

    replace_and_get_killed(path);
    EXPECT_EQ(read_file(path), "old\n");
    // Four names: state.txt, the two bystanders and the new file of the killed child.
    ASSERT_EQ(files_in(folder).size(), 4u) << "the new file was left behind";

    vyri2c::remove_interrupted_replacements(path);
    EXPECT_EQ(files_in(folder), (std::set<std::string>{"state.txt", "state.txt.bak", "other.txt.12.tmp"}));
    EXPECT_EQ(read_file(path), "old\n");
    fs::remove_all(folder);
}

TEST(AtomicFile, TheNextReplacementRemovesWhatACutOffOneLeftBehind) {
    const auto folder = own_folder();
    const auto path = folder / "state.txt";
    vyri2c::replace_file_content(path, "old\n");
    replace_and_get_killed(path);
    ASSERT_EQ(files_in(folder).size(), 2u) << "the cut-off replacement left no new file";

    vyri2c::replace_file_content(path, "new\n");
    EXPECT_EQ(files_in(folder), (std::set<std::string>{"state.txt"}));
    EXPECT_EQ(read_file(path), "new\n");
    fs::remove_all(folder);
}

TEST(AtomicFile, TheNewFileOfAReplacementStillUnderWayIsKept) {
    const auto folder = own_folder();
    const auto path = folder / "state.txt";
    vyri2c::replace_file_content(path, "old\n");
    const pid_t writer = replace_and_get_stopped(path);
    ASSERT_GT(writer, 0) << "the writer did not stop while writing";
    // Taken while the writer is stopped, so it holds state.txt and the unfinished new file; the
    // same two names must be there after another replacement has succeeded.
    const auto with_writer = files_in(folder);
    ASSERT_EQ(with_writer.size(), 2u);

    EXPECT_NO_THROW(vyri2c::replace_file_content(path, "new\n"));
    EXPECT_EQ(files_in(folder), with_writer) << "a live writer's new file was removed";
    EXPECT_EQ(read_file(path), "new\n");

    kill_and_wait(writer);
    vyri2c::replace_file_content(path, "newer\n");
    EXPECT_EQ(files_in(folder), (std::set<std::string>{"state.txt"}));
    fs::remove_all(folder);
}

// Another program's writer, as this test holds its lock: the lock, not the program, keeps the file.
TEST(AtomicFile, ANewFileWhoseLockIsHeldIsKeptUntilItIsReleased) {
    const auto folder = own_folder();
    const auto path = folder / "state.txt";
    const auto being_written = folder / "state.txt.77.tmp";
    std::ofstream(being_written) << "half";
    // flock belongs to the open file, not to the process, so a lock held through this descriptor
    // also blocks an attempt made through another open in the same process. No child is needed
    // here.
    const int held = ::open(being_written.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    vyri2c::replace_file_content(path, "new\n");
    EXPECT_EQ(read_file(being_written), "half");

    ::close(held);
    // Closing the descriptor released the lock, so the same file now counts as abandoned and goes.
    vyri2c::replace_file_content(path, "newer\n");
    EXPECT_FALSE(fs::exists(being_written));
    EXPECT_EQ(read_file(path), "newer\n");
    fs::remove_all(folder);
}

TEST(AtomicFile, FilesThatOnlyLookLikeANewFileOfThePathAreKept) {
    const auto folder = own_folder();
    const auto path = folder / "state.txt";
    // Each name misses the pattern "state.txt.<digits>.tmp" in one way: a letter among the digits,
    // no digits, a further suffix, another base name, a prefix, no ending, a minus sign, or
    // capitals.
    const std::set<std::string> look_alikes{"state.txt.12a.tmp", "state.txt..tmp",    "state.txt.12.tmp.keep",
                                            "other.txt.12.tmp",  "xstate.txt.12.tmp", "state.txt.12",
                                            "state.txt.-12.tmp", "state.txt.12.TMP"};
    for (const auto& name : look_alikes) std::ofstream(folder / name) << "kept";
    // Directories and symbolic links are kept even when their names fit the pattern; the link's
    // target must also keep its content.
    fs::create_directory(folder / "state.txt.13.tmp");
    std::ofstream(folder / "target.txt") << "kept";
    fs::create_symlink(folder / "target.txt", folder / "state.txt.14.tmp");
    // The counterpart to the rest: a regular, unlocked file with a fitting name. It is missing
    // from the expected names below, which shows that the clean-up did run.
    std::ofstream(folder / "state.txt.15.tmp") << "left by a killed writer";

    vyri2c::replace_file_content(path, "new\n");
    auto expected = look_alikes;
    expected.insert({"state.txt", "state.txt.13.tmp", "target.txt", "state.txt.14.tmp"});
    EXPECT_EQ(files_in(folder), expected);
    EXPECT_EQ(read_file(folder / "target.txt"), "kept");
    fs::remove_all(folder);
}

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../../vyr_controller/monitoring/src/csv_file.hpp"
#include "test_files.hpp"
#include "vyri2c/core/errors.hpp"

using namespace vyr_monitoring;
using monitoring_test::file_bytes;
using monitoring_test::test_folder;
namespace fs = std::filesystem;

namespace {

const std::string BOM = "\xEF\xBB\xBF";
const std::vector<std::string> HEADER = {"TIME", "TEXT"};
const std::vector<std::vector<std::string>> ROWS = {{"1.164", "a,b"}, {"1.397", "say \"hi\""}, {"7.882", "1"}};
const std::string HEADER_BYTES = "TIME,TEXT\r\n";
const std::vector<std::string> ROW_BYTES = {"1.164,\"a,b\"\r\n", "1.397,\"say \"\"hi\"\"\"\r\n", "7.882,1\r\n"};

// A disk that fills up after `room` bytes: the bytes that fit reach the file, then the write fails.
struct FillingDisk {
    std::size_t room;
    bool operator()(std::FILE* file, std::string_view bytes) {
        const std::size_t fits = std::min(room, bytes.size());
        room -= fits;
        if (!write_through(file, bytes.substr(0, fits))) return false;
        if (fits == bytes.size()) return true;
        errno = ENOSPC;
        return false;
    }
};

// The header and the rows written in order until one fails; the FileError's message, if one.
std::string write_all(const fs::path& path, const WriteThrough& write) {
    try {
        CsvFile csv(path, write);
        if (csv.empty()) csv.write_row(HEADER);
        for (const auto& row : ROWS) csv.write_row(row);
        csv.close();
    } catch (const vyri2c::FileError& e) {
        return e.what();
    }
    return {};
}

}  // namespace

TEST(CsvFile, ARowThatCannotBeWrittenWholeIsCutOffAndTheNextRunContinuesWellFormed) {
    const std::string whole_header = BOM + HEADER_BYTES;
    const struct {
        std::string earlier;  // in the file before the run
        std::size_t room;
        std::string kept;
    } cases[] = {
        {"", 0, ""},
        {"", 2, ""},  // inside the byte-order mark
        {"", whole_header.size() - 1, ""},
        {"", whole_header.size(), whole_header},
        {"", whole_header.size() + 6, whole_header},  // "1.164," and no more
        {"", whole_header.size() + ROW_BYTES[0].size() + ROW_BYTES[1].size() - 2,
         whole_header + ROW_BYTES[0]},  // a row ending without its LF
        {whole_header + ROW_BYTES[0], 4, whole_header + ROW_BYTES[0]},
    };
    for (const auto& c : cases) {
        const fs::path path = test_folder() / "run1_data.csv";
        monitoring_test::write_bytes(path, c.earlier);
        const std::string message = write_all(path, FillingDisk{c.room});
        EXPECT_EQ(message, "cannot write " + path.string() + ": " + std::strerror(ENOSPC)) << c.room;
        EXPECT_EQ(file_bytes(path), c.kept) << c.room;

        CsvFile next(path);
        if (next.empty()) next.write_row(HEADER);
        next.write_row(ROWS.back());
        next.close();
        EXPECT_EQ(file_bytes(path), (c.kept.empty() ? whole_header : c.kept) + ROW_BYTES.back()) << c.room;
    }
}

TEST(CsvFile, ARowWhoseBytesAllArrivedButWhoseFlushFailedIsCutOffToo) {
    const fs::path path = test_folder() / "run1_events.csv";
    int writes = 0;
    const std::string message = write_all(path, [&writes](std::FILE* file, std::string_view bytes) {
        if (!write_through(file, bytes)) return false;
        errno = EIO;
        return ++writes < 3;
    });
    EXPECT_EQ(message, "cannot write " + path.string() + ": " + std::strerror(EIO));
    EXPECT_EQ(file_bytes(path), BOM + HEADER_BYTES + ROW_BYTES[0]);
}

// The system itself refuses the bytes past the file size limit, as a full disk would, so that the
// stream's own buffering and flushing are what is cut back.
TEST(CsvFile, OnAFullDiskTheFileKeepsItsWholeRowsOnly) {
    const fs::path path = test_folder() / "run1_data.csv";
    const std::size_t limit = BOM.size() + HEADER_BYTES.size() + ROW_BYTES[0].size() + 5;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit file_size{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &file_size);
        ::_exit(write_all(path, write_through).empty() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the full disk was not reported";
    EXPECT_EQ(file_bytes(path), BOM + HEADER_BYTES + ROW_BYTES[0]);
}

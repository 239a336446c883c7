// A CSV file that rows are appended to: UTF-8, a byte-order mark at its start, CR LF row ends.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vyr_monitoring {

// A field quoted only when it holds the separator, the quote or a line break; quotes doubled.
std::string csv_field(const std::string& text);

// The fields joined by "," and ended by CR LF.
std::string csv_row(const std::vector<std::string>& fields);

// Puts the bytes into the file and hands them to the system; false, with errno set, when some of
// them may not have reached it.
using WriteThrough = std::function<bool(std::FILE* file, std::string_view bytes)>;

// std::fwrite then std::fflush.
bool write_through(std::FILE* file, std::string_view bytes);

class CsvFile {
public:
    // Opens for appending, creating the file; FileError naming it when it cannot.
    explicit CsvFile(std::filesystem::path path, WriteThrough write = write_through);

    // Nothing written yet, by this or an earlier run.
    bool empty() const { return size_ == 0; }
    // Written through to the file at once. When it cannot be, the file is closed and cut back to
    // its rows before this one, so that no later row joins a part of it; then FileError naming it.
    void write_row(const std::vector<std::string>& fields);
    // FileError when what was written cannot be kept.
    void close();

private:
    [[noreturn]] void fail(const std::string& reason) const;

    std::filesystem::path path_;
    WriteThrough write_;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
    std::uintmax_t size_ = 0;
};

}  // namespace vyr_monitoring

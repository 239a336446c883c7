// A CSV file that rows are appended to: UTF-8, a byte-order mark at its start, CR LF row ends.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vyr_monitoring {

// A field quoted only when it holds the separator, the quote or a line break; quotes doubled.
std::string csv_field(const std::string& text);

// The fields joined by "," and ended by CR LF.
std::string csv_row(const std::vector<std::string>& fields);

class CsvFile {
public:
    // Opens for appending, creating the file; FileError naming it when it cannot.
    explicit CsvFile(std::filesystem::path path);

    // Nothing written yet, by this or an earlier run.
    bool empty() const { return empty_; }
    // Written through to the file at once; FileError naming it when it cannot be.
    void write_row(const std::vector<std::string>& fields);
    // FileError when what was written cannot be kept.
    void close();

private:
    [[noreturn]] void fail(int error) const;

    std::filesystem::path path_;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
    bool empty_ = true;
};

}  // namespace vyr_monitoring

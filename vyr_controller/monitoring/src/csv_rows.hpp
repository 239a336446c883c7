// Rows of a CSV text read piece by piece, with the line each starts on.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace vyr_monitoring {

// Fields split at commas; a quoted field may hold commas, line breaks and doubled quotes; a row
// ends with LF or CR LF, or with the text. A UTF-8 byte-order mark at the very start is skipped.
class CsvRows {
public:
    // Fills the buffer with up to `size` bytes and returns how many; 0 at the end of the text.
    using Read = std::function<std::size_t(char* buffer, std::size_t size)>;

    // Longer rows are refused, so that a file without line breaks is not read whole into one.
    static constexpr std::size_t MAX_ROW_LENGTH = 4096;

    // The source names the text in messages: "run1_data.csv, line 7: ...".
    explicit CsvRows(Read read, std::string source = {});

    // The next row's fields; false at the end of the text. FormatError "line N: ..." for a quoted
    // field never closed, a quote inside an unquoted field, text after a closing quote or a row
    // longer than MAX_ROW_LENGTH.
    bool next(std::vector<std::string>& fields);

    // The line the last row returned starts on, from 1.
    std::size_t line() const { return row_line_; }
    // "line N" of that row, after the source when there is one.
    std::string where() const;

private:
    static constexpr int END = -1;

    int get();
    int peek();
    bool fill();
    // Appends the characters up to the next comma, quote or line break in the buffer.
    void take_plain(std::string& field);
    // c is a line break or the end; a CR before an LF is taken with it.
    bool row_ends(int& c);
    [[noreturn]] void fail(const std::string& what) const;

    Read read_;
    std::string source_;
    std::string buffer_;
    std::size_t at_ = 0;
    bool started_ = false;
    std::size_t line_ = 1;
    std::size_t row_line_ = 0;
    std::size_t row_length_ = 0;
};

}  // namespace vyr_monitoring

// Splitting a CSV text into rows and fields.
#include "csv_rows.hpp"

#include <string_view>

#include "vyri2c/core/errors.hpp"

namespace vyr_monitoring {

namespace {

constexpr std::size_t CHUNK = 1 << 16;
constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

// Has to include each character that next() acts on, or take_plain() would swallow it into a
// field.
bool is_special(char c) { return c == ',' || c == '"' || c == '\n' || c == '\r'; }

}  // namespace

CsvRows::CsvRows(Read read, std::string source) : read_(std::move(read)), source_(std::move(source)) {}

std::string CsvRows::where() const {
    const std::string line = "line " + std::to_string(row_line_);
    return source_.empty() ? line : source_ + ", " + line;
}

// Called once the buffer is used up, as it overwrites what was there. The buffer is sized for a
// full piece, then shrunk to the bytes that came.
bool CsvRows::fill() {
    buffer_.resize(CHUNK);
    buffer_.resize(read_(buffer_.data(), CHUNK));
    at_ = 0;
    if (!started_) {
        started_ = true;
        // A byte-order mark cut between two pieces is not one a file would start with.
        if (std::string_view(buffer_).starts_with(UTF8_BOM)) at_ = UTF8_BOM.size();
    }
    return at_ < buffer_.size();
}

int CsvRows::peek() {
    if (at_ == buffer_.size() && !fill()) return END;
    // Without the cast a byte of 0xFF could be negative and be taken for END.
    return static_cast<unsigned char>(buffer_[at_]);
}

int CsvRows::get() {
    const int c = peek();
    if (c == END) return END;
    ++at_;
    // Commas, quotes and line ends count towards the limit too, not just field text.
    if (++row_length_ > MAX_ROW_LENGTH) fail("longer than " + std::to_string(MAX_ROW_LENGTH) + " characters");
    // Also counts line breaks inside quoted fields, so the next row's line number stays right.
    if (c == '\n') ++line_;
    return c;
}

// Most characters are plain: taken from the buffer as a run rather than one by one.
void CsvRows::take_plain(std::string& field) {
    // Stops at the end of the buffer as well; the loop in next() then refills through get() and
    // goes on with the same field.
    std::size_t end = at_;
    while (end < buffer_.size() && !is_special(buffer_[end])) ++end;
    const std::size_t run = end - at_;
    field.append(buffer_, at_, run);
    at_ = end;
    row_length_ += run;
    if (row_length_ > MAX_ROW_LENGTH) fail("longer than " + std::to_string(MAX_ROW_LENGTH) + " characters");
}

// Turns c into the LF of a CR LF pair. A lone CR ends nothing: it stays in an unquoted field and
// is an error after a closing quote.
bool CsvRows::row_ends(int& c) {
    if (c == '\r' && peek() == '\n') c = get();
    return c == '\n' || c == END;
}

// An empty line gives one empty field, not an end.
bool CsvRows::next(std::vector<std::string>& fields) {
    fields.clear();
    row_line_ = line_;
    row_length_ = 0;
    int c = get();
    // Only an end before any character means no more rows, so a final line break adds no empty
    // row.
    if (c == END) return false;
    for (;;) {
        std::string field;
        if (c == '"') {
            for (;;) {
                c = get();
                if (c == END) fail("a quoted field is not closed");
                if (c == '"') {
                    // Peeked at, not taken, since it may belong to what follows the field: "a""b"
                    // gives a"b, and the last quote closes it.
                    if (peek() != '"') break;
                    c = get();
                }
                field += static_cast<char>(c);
            }
            c = get();
            if (c != ',' && !row_ends(c)) fail("text after a closing quote");
        } else {
            while (c != ',' && !row_ends(c)) {
                if (c == '"') fail("a quote inside an unquoted field");
                field += static_cast<char>(c);
                take_plain(field);
                c = get();
            }
        }
        fields.push_back(std::move(field));
        if (c != ',') return true;
        // After a comma there is always another field, even at the end of the text: "a," gives a
        // and an empty one.
        c = get();
    }
}

// Names the line the row starts on, so an unclosed quote is reported there and not where the text
// ran out.
void CsvRows::fail(const std::string& what) const {
    throw vyri2c::FormatError(where() + ": " + what);
}

}  // namespace vyr_monitoring

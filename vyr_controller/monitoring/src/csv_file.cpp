// Appending rows to the data log's CSV file.
#include "csv_file.hpp"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "vyri2c/core/errors.hpp"
#include "vyri2c/core/native_path.hpp"

namespace vyr_monitoring {

namespace {

constexpr const char* UTF8_BOM = "\xEF\xBB\xBF";

}  // namespace

// For example a"b,c becomes "a""b,c", while a field with only spaces or an empty one stays
// unquoted.
std::string csv_field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string csv_row(const std::vector<std::string>& fields) {
    std::string row;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) row += ',';
        row += csv_field(fields[i]);
    }
    return row + "\r\n";
}

// The flush matters because fwrite may only fill the buffer; a full disk can show up as late as
// here.
bool write_through(std::FILE* file, std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
}

// path_ is declared before file_ and so is ready when the file is opened from it.
CsvFile::CsvFile(std::filesystem::path path, WriteThrough write)
    : path_(std::move(path)), write_(std::move(write)), file_(vyri2c::open_file(path_, "ab"), &std::fclose) {
    if (!file_) fail(std::strerror(errno));
    std::error_code error;
    // Starting from the length on disk keeps a second byte-order mark out of a file that already
    // has rows.
    size_ = std::filesystem::file_size(path_, error);
    if (error) fail(error.message());
}

void CsvFile::write_row(const std::vector<std::string>& fields) {
    vyri2c::require(file_ != nullptr, "a row written after its file failed or was closed");
    std::string text = csv_row(fields);
    if (empty()) text.insert(0, UTF8_BOM);
    // size_ grows only after a complete write, so it marks the end of the last whole row, which is
    // where a failed one is cut off.
    if (write_(file_.get(), text)) {
        size_ += text.size();
        return;
    }
    // Saved at once, since closing and resizing may change errno.
    const std::string reason = std::strerror(errno);
    // Closed first: bytes still buffered would otherwise land after the cut.
    std::fclose(file_.release());
    std::error_code error;
    std::filesystem::resize_file(path_, size_, error);
    if (error) fail(reason + "; its last row is incomplete (" + error.message() + ")");
    fail(reason);
}

void CsvFile::close() {
    // Released before closing, so the destructor does not close it again and a second close() does
    // nothing.
    std::FILE* file = file_.release();
    if (file != nullptr && std::fclose(file) != 0) fail(std::strerror(errno));
}

void CsvFile::fail(const std::string& reason) const {
    throw vyri2c::FileError("cannot write " + vyri2c::path_text(path_) + ": " + reason);
}

}  // namespace vyr_monitoring

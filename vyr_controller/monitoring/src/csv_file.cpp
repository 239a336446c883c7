// Appending rows to the data log's CSV file.
#include "csv_file.hpp"

#include <cerrno>
#include <cstring>

#include "vyri2c/core/errors.hpp"
#include "vyri2c/core/native_path.hpp"

namespace vyr_monitoring {

namespace {

constexpr const char* UTF8_BOM = "\xEF\xBB\xBF";

}  // namespace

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

CsvFile::CsvFile(std::filesystem::path path)
    : path_(std::move(path)), file_(vyri2c::open_file(path_, "ab"), &std::fclose) {
    if (!file_) fail(errno);
    // The position of a file opened for appending is only defined at its end after a seek.
    if (std::fseek(file_.get(), 0, SEEK_END) != 0) fail(errno);
    empty_ = std::ftell(file_.get()) == 0;
}

void CsvFile::write_row(const std::vector<std::string>& fields) {
    std::string text = csv_row(fields);
    if (empty_) text.insert(0, UTF8_BOM);
    if (std::fwrite(text.data(), 1, text.size(), file_.get()) != text.size() || std::fflush(file_.get()) != 0)
        fail(errno);
    empty_ = false;
}

void CsvFile::close() {
    std::FILE* file = file_.release();
    if (file != nullptr && std::fclose(file) != 0) fail(errno);
}

void CsvFile::fail(int error) const {
    throw vyri2c::FileError("cannot write " + vyri2c::path_text(path_) + ": " + std::strerror(error));
}

}  // namespace vyr_monitoring

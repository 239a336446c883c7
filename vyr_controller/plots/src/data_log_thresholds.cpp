// A replayed log's storage thresholds, from the raw registers its run recorded beside it.
#include <array>
#include <cctype>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "vyr_controller/plots/storage_thresholds.hpp"
#include "vyri2c/chips/vyr58641b.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyr_plots {

namespace {

// Finds the config text that lies beside a data log, collects the register bytes from its raw
// section, and places the threshold codes in an otherwise zero register image, from which
// storage_thresholds works out the result. Problems with the files or their content are thrown as
// errors that name the file concerned.
constexpr std::string_view DATA_SUFFIX = "_data.csv";
constexpr std::string_view CONFIG_SUFFIX = "_config.txt";
// The raw section's title starts so; its lines follow until an empty line.
constexpr std::string_view RAW_TITLE = "# The following is the real vyr configuration";
// Each name serves twice: as the key of a raw line and as the register's name in the chip's map.
constexpr std::array<std::string_view, 3> THRESHOLDS = {"VOVDIS", "VCHRDY", "VOVCH"};

std::filesystem::path config_of(const std::filesystem::path& csv) {
    const std::string name = csv.filename().string();
    // A bare "_data.csv" is refused as well, since nothing would be left to name the run.
    // "run1_data.csv" leads to "run1_config.txt".
    if (name.size() <= DATA_SUFFIX.size() || !name.ends_with(DATA_SUFFIX))
        throw vyri2c::FileError(name + " is not named as a data log (B_data.csv), so there is no B_config.txt to "
                                       "take the storage thresholds from");
    return csv.parent_path() / (name.substr(0, name.size() - DATA_SUFFIX.size()) + std::string(CONFIG_SUFFIX));
}

// "VOVCH: 0x2A" as the name and the byte; nothing for another line.
std::optional<std::pair<std::string, int>> raw_line(const std::string& line) {
    const auto colon = line.find(": 0x");
    if (colon == std::string::npos) return std::nullopt;
    // Skips the four characters of ": 0x": in "VOVCH: 0x2A" the colon is at 5, the digits start at
    // 9, and the result is 42.
    const std::string digits = line.substr(colon + 4);
    // Exactly two hex digits keep the value within 0 to 255 and mean that stoi cannot throw.
    if (digits.size() != 2 || !std::isxdigit(static_cast<unsigned char>(digits[0])) ||
        !std::isxdigit(static_cast<unsigned char>(digits[1])))
        return std::nullopt;
    return std::pair{line.substr(0, colon), std::stoi(digits, nullptr, 16)};
}

}  // namespace

StorageThresholds data_log_storage_thresholds(const std::filesystem::path& csv) {
    const auto config = config_of(csv);
    const std::string shown = config.filename().string();
    std::ifstream in(config);
    if (!in) throw vyri2c::FileError(shown + " could not be read beside the data log");
    std::map<std::string, int> codes;
    std::string line;
    bool in_raw = false;
    while (std::getline(in, line)) {
        // With CRLF line ends, a leftover '\r' would hide the empty line that closes the section
        // and make the digits three characters long.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.starts_with(RAW_TITLE)) {
            in_raw = true;
        } else if (in_raw && line.empty()) {
            break;
        } else if (in_raw) {
            // Lines of another form are skipped; insert keeps the first value if a name repeats.
            if (const auto raw = raw_line(line)) codes.insert(*raw);
        }
    }
    // Reaching the end of the file does not set bad(), so a raw section without a closing empty
    // line is accepted.
    if (in.bad()) throw vyri2c::FileError(shown + " could not be read beside the data log");
    const auto& chip = vyri2c::VYR58641B::get();
    std::vector<int> image(chip.REG().get_register_count(), 0);
    for (std::string_view name : THRESHOLDS) {
        const auto code = codes.find(std::string(name));
        if (code == codes.end())
            throw vyri2c::FormatError(shown + " holds no raw " + std::string(name) + " register to take the storage "
                                              "thresholds from");
        // The image is indexed by register address, not by the order of the names.
        image[static_cast<std::size_t>(chip.REG()[name].address)] = code->second;
    }
    try {
        return storage_thresholds(image);
    } catch (const vyri2c::VyrError&) {
        throw vyri2c::FormatError(shown + " holds a storage threshold code that has no voltage");
    }
}

}  // namespace vyr_plots

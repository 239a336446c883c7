// The configuration text file beside a data log: the run's description, the raw registers and the
// interpreted configuration.
#include <fmt/format.h>

#include "vyr_monitoring/data_log.hpp"
#include "vyri2c/config/atomic_file.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/yaml/yaml_emitter.hpp"

namespace vyr_monitoring {

namespace {

constexpr const char* RAW_TITLE =
    "# The following is the real vyr configuration given with the \"raw\" or hexadecimal values";
constexpr const char* INTERPRETED_TITLE =
    "# The following is the vyr configuration as written on the interface, with the interpreted values. "
    "Don't forget to write it to the vyr before logging the data";

// The scale factors are taken by position, so their order in the run description has to be SRC1,
// SRC2, LOAD.
std::string run_block(const RunDescription& run) {
    // Checked before the three are indexed below.
    vyri2c::require(run.alphas.size() == 3, "three scale factors: SRC1, SRC2, LOAD");
    return vyri2c::emit_yaml_mapping({
        {"TIMESTAMP_AT_START", run.timestamp_at_start, true},
        {"SRC1_ALPHA", run.alphas[0]},
        {"SRC2_ALPHA", run.alphas[1]},
        {"LOAD_ALPHA", run.alphas[2]},
        {"RTH0", run.thermistor.rth0},
        {"T0", run.thermistor.t0},
        {"BETA", run.thermistor.beta},
        {"RDIV", run.thermistor.rdiv},
    });
}

std::string raw_registers(const vyri2c::Value& snapshot) {
    vyri2c::require(snapshot.is_map(), "the register snapshot is a mapping");
    std::string text;
    // Two hexadecimal digits at least, in the snapshot's own order: a byte of 5 is written as 0x05
    // and 84 as 0x54.
    for (const auto& [name, byte] : snapshot.as_map())
        text += fmt::format("{}: 0x{:02X}\n", name.str(), byte.as_int());
    return text;
}

// Texts in double quotes as they are, everything else in the program's text form.
std::string interpreted_settings(const vyri2c::Value& config) {
    // No configuration is a valid case and gets a fixed line in place of the settings; any other
    // value that is not a mapping is refused next.
    if (config.is_none()) return std::string(NO_INTERPRETED_CONFIG_LINE) + "\n";
    if (!config.is_map()) throw vyri2c::FormatError("the saved configuration holds no mapping of settings");
    std::string text;
    // The quotes tell a text from other values: the text 5 is written as "5", the number 5 without
    // quotes.
    for (const auto& [key, value] : config.as_map())
        text += key.str() + ": " + (value.is_text() ? "\"" + value.as_text() + "\"" : value.str()) + "\n";
    return text;
}

}  // namespace

// DataLog::append calls this before it writes the record's row and clears its flag only
// afterwards, so an exception here keeps that row out of the CSV file and the next append tries
// the configuration again.
void write_config_text(const std::filesystem::path& file, const RunDescription& run, const vyri2c::Value& snapshot,
                       const vyri2c::Value& interpreted_config) {
    // The whole text is built before the file is touched: a bad scale factor list, snapshot or
    // configuration throws while the earlier file is still as it was.
    const std::string text = run_block(run) + "\n" + RAW_TITLE + "\n" + raw_registers(snapshot) + "\n" +
                             INTERPRETED_TITLE + "\n" + interpreted_settings(interpreted_config);
    vyri2c::replace_file_content(file, text);
}

}  // namespace vyr_monitoring

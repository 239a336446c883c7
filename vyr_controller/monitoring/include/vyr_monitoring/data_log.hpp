// The data log of a run: the CSV rows and the configuration text file beside them.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vyr_monitoring/run_state.hpp"
#include "vyri2c/chips/vyr58641b.hpp"
#include "vyri2c/core/i2c_driver.hpp"
#include "vyri2c/core/value.hpp"

namespace vyr_monitoring {

inline constexpr std::array<const char*, 21> SNAPSHOT_REGISTERS = {
    "VERSION",    "SRC1REGU0", "SRC1REGU1",  "SRC2REGU0",  "SRC2REGU1",   "VOVDIS", "VCHRDY",
    "VOVCH",      "BST1CFG",   "BST2CFG",    "BUCKCFG",    "TEMPCOLDCH",  "TEMPHOTCH", "TEMPCOLDDIS",
    "TEMPHOTDIS", "TEMPPROTECT", "SRCLOW",   "APM",        "IRQEN0",      "IRQEN1", "CTRL"};

struct DataLogNames {
    std::filesystem::path csv;         // B + "_data.csv"
    std::filesystem::path config_txt;  // B + "_config.txt"
};

// B is the chosen path minus its last four characters (its ".csv"), taken from the file's name
// only, so that a short name never moves the log into the folder above; the chosen file itself is
// never written.
DataLogNames data_log_names(const std::filesystem::path& chosen);

// The 21 registers, each read on its own, as an ordered mapping name -> byte. Bridge errors pass
// through.
vyri2c::Value register_snapshot(vyri2c::I2cDriver& bridge, const vyri2c::VYR58641B& chip);

// What the configuration text file tells of the run.
struct RunDescription {
    std::string timestamp_at_start;
    std::vector<double> alphas;  // SRC1, SRC2, LOAD of the pass that writes the file
    Thermistor thermistor;
};

// Made before the chip is touched, so that a folder that cannot take the log stops the run before
// it starts; the register snapshot follows once the chip is set up, before the first row.
class DataLog {
public:
    // Creates the data file, the configuration text file and the events file where they are
    // missing and leaves existing ones as they are; FileError naming the first that cannot be
    // opened for appending. Those it created and that are still empty when it goes are removed:
    // a run that never logged leaves nothing behind. interpreted_config gives the write tab's settings as the saved
    // config.yaml maps them (the window saves them first; vyrctl reads the saved file).
    DataLog(DataLogNames names, std::function<vyri2c::Value()> interpreted_config);

    // The registers as read after the chip's set-up, for the configuration text file.
    void set_snapshot(vyri2c::Value snapshot);

    // One row: the header first into an empty file (after a byte-order mark), the configuration
    // text file with the first row of the run and again whenever it has disappeared. FileError
    // when a file cannot be written; AssertionError before set_snapshot.
    void append(const vyri2c::Value& record, const RunDescription& run);

    const DataLogNames& names() const { return names_; }

private:
    // Files made by this log, removed when it goes if nothing was written to them.
    class MadeFiles {
    public:
        MadeFiles() = default;
        MadeFiles(MadeFiles&& other) noexcept : files_(std::exchange(other.files_, {})) {}
        MadeFiles& operator=(MadeFiles&& other) noexcept {
            std::swap(files_, other.files_);
            return *this;
        }
        ~MadeFiles();
        void add(std::filesystem::path file) { files_.push_back(std::move(file)); }

    private:
        std::vector<std::filesystem::path> files_;
    };

    DataLogNames names_;
    MadeFiles made_;
    std::optional<vyri2c::Value> snapshot_;
    std::function<vyri2c::Value()> interpreted_config_;
    bool log_config_data_ = true;
};

// The last section's line when no configuration of the write tab has been saved.
inline constexpr const char* NO_INTERPRETED_CONFIG_LINE =
    "# No interpreted configuration: no config.yaml has been saved in the configuration folder";

// The configuration text file: the YAML block, the raw registers, the interpreted configuration
// (None: NO_INTERPRETED_CONFIG_LINE).
void write_config_text(const std::filesystem::path& file, const RunDescription& run, const vyri2c::Value& snapshot,
                       const vyri2c::Value& interpreted_config);

}  // namespace vyr_monitoring

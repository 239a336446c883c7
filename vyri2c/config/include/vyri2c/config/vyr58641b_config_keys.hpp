// The VYR58641B's configuration keys in the order its mapping reads them, and where each goes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vyri2c {

inline constexpr const char* CONSTANT_VOLTAGE_MODE = "Constant Voltage";

struct ConfigKeyRead {
    enum class Use {
        Mode,      // chooses the branch of its source; any value (other texts mean MPPT)
        Encoder,   // an argument of an encoder
        Stored,    // stored in the image as given: a truth value or a byte
        Truth,     // counts by truth; any value
    };
    // The source's mode decides whether a key of its branch is read at all.
    enum class Branch { Always, ConstantVoltage, Mppt };

    std::string key;
    // The mapping reads all keys of a step before the step's encoders see them.
    int step;
    Use use;
    Branch branch = Branch::Always;
    // The mode key of the branch.
    std::string mode_key;
    std::string encoder;
    std::string argument;
};

// Every read of the mapping in its order; the thermistor keys are read once per threshold.
const std::vector<ConfigKeyRead>& vyr58641b_config_reads();

// The keys of the file format, each once, in the order of first reading.
const std::vector<std::string>& vyr58641b_config_keys();
bool is_vyr58641b_config_key(std::string_view key);

}  // namespace vyri2c

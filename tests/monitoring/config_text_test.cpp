/*
 * Checks the text that write_config_text puts beside a run's data. One test compares the file byte
 * for byte: the run block, the raw registers, then the interpreted settings, with a blank line and
 * a heading before each of the last two. The other passes the file to the YAML reader and looks up
 * values of the run block. Both share RUN and SNAPSHOT.
 */
#include <gtest/gtest.h>

#include <string>

#include "test_files.hpp"
#include "vyr_monitoring/data_log.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"

using namespace vyr_monitoring;
using monitoring_test::file_bytes;
using monitoring_test::test_folder;

namespace {

// The thermistor's numbers stand here in the order RTH0, RDIV, T0, BETA, while the file lists RDIV
// last: 22000 is second here and ends the run block there.
const RunDescription RUN{"2024-03-05 09:07:01", {1.0, 1e-06, 0.5}, Thermistor{10000, 22000, 298.15, 3380}};
const vyri2c::Value SNAPSHOT = vyri2c::Value::map({{"VERSION", 5}, {"APM", 0x1F}, {"CTRL", 0}, {"IRQEN0", 0xA0}});

}  // namespace

TEST(ConfigText, HoldsTheRunTheRawRegistersAndTheInterpretedSettings) {
    const auto interpreted = vyri2c::Value::map({
        {"SRC1_MODE", "Constant Voltage"},
        {"SRC1_LVL", 1.5},
        {"BUCK_VLOAD", "OFF"},
        {"BOOST1_ENABLE", true},
        {"TEMP_ENABLE", false},
        {"APMACC_COUNT", 1},
        {"SRC2_LVL", 3.0},
        {"RTH0", 1e-05},
        {"RDIV", 1e16},
    });
    const auto file = test_folder() / "run1_config.txt";
    write_config_text(file, RUN, SNAPSHOT, interpreted);
    // The blocks spell numbers differently: the run block puts a point before an exponent (1e-06
    // becomes 1.0e-06), the interpreted block does not (1e-05, 1e+16). Registers get two uppercase
    // hex digits, so 5 becomes 0x05.
    EXPECT_EQ(file_bytes(file),
              "TIMESTAMP_AT_START: \"2024-03-05 09:07:01\"\n"
              "SRC1_ALPHA: 1.0\n"
              "SRC2_ALPHA: 1.0e-06\n"
              "LOAD_ALPHA: 0.5\n"
              "RTH0: 10000.0\n"
              "T0: 298.15\n"
              "BETA: 3380.0\n"
              "RDIV: 22000.0\n"
              "\n"
              "# The following is the real vyr configuration given with the \"raw\" or hexadecimal values\n"
              "VERSION: 0x05\n"
              "APM: 0x1F\n"
              "CTRL: 0x00\n"
              "IRQEN0: 0xA0\n"
              "\n"
              "# The following is the vyr configuration as written on the interface, with the interpreted values. "
              "Don't forget to write it to the vyr before logging the data\n"
              "SRC1_MODE: \"Constant Voltage\"\n"
              "SRC1_LVL: 1.5\n"
              "BUCK_VLOAD: \"OFF\"\n"
              "BOOST1_ENABLE: True\n"
              "TEMP_ENABLE: False\n"
              "APMACC_COUNT: 1\n"
              "SRC2_LVL: 3.0\n"
              "RTH0: 1e-05\n"
              "RDIV: 1e+16\n");
}

TEST(ConfigText, TheRunBlockReadsBackAsYaml) {
    const auto file = test_folder() / "run1_config.txt";
    write_config_text(file, RUN, SNAPSHOT, vyri2c::Value::map({}));
    const auto back = vyri2c::read_yaml_file(file);
    ASSERT_TRUE(back.is_map());
    EXPECT_EQ(back.find("TIMESTAMP_AT_START")->repr(), "'2024-03-05 09:07:01'");
    // repr puts quotes around text, as the timestamp shows, so a bare 1e-06 means the file's
    // 1.0e-06 came back as a number.
    EXPECT_EQ(back.find("SRC2_ALPHA")->repr(), "1e-06");
    EXPECT_EQ(back.find("T0")->repr(), "298.15");
}

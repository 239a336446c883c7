#include <gtest/gtest.h>

#include "vyr_panels/reset_value.hpp"
#include "vyri2c/chips/vyr58641b.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"

using vyr_panels::reset_value;
using vyri2c::Value;

namespace {

// Decoders of the chip on its power-on register values, with choices that do not start with the
// decoded value, so that the snapping shows.
Value frame_with_divider(const char* rdiv) {
    return vyri2c::parse_yaml(std::string(R"(
params:
  MODE: {type: DD, values: [Constant Voltage, MPPT], register_address: 1,
         register_decoder: SRCxREGU0_to_vreg_mode}
  LEVEL: {type: DD, values: [0.12, 0.0], nb_format: '.3f', register_address: [1, 2],
          register_decoder: SRCxREGUx_to_src_level}
  VOVDIS: {type: DD, values: [2.5, 2.52], nb_format: '.3f', register_address: 5,
           register_decoder: VOVDIS_to_voltage}
  RATIO: {type: DD, values: [50, 35], nb_format: 'd', register_address: 1,
          register_decoder: SRC1REGU0_to_mppt_ratio}
  BOOST: {type: DD, values: [Disable, Enable], register_address: 8,
          register_decoder: BSTxCFG_to_boost_enable}
  APM_MODE: {type: DD, values: [Power, Counter], register_address: 19, register_decoder: APM_to_apm_mode}
  VLOAD: {type: DD, values: ['0.6', 'OFF'], register_address: 10, register_decoder: BUCKCFG_to_buck_voltage}
  COLD: {type: DD, values: [-30.0, -25.0, -20.0, -10.0], nb_format: '.1f', register_address: 13,
         register_decoder: TEMPCOLDCH_to_temperature, register_decoder_entries: [BETA, RTH0, RDIV, T0]}
  BETA: {type: EN, values: 3380, nb_format: '.0f'}
  RTH0: {type: EN, values: '10000'}
  RDIV: {type: EN, values: )") + rdiv + R"(, nb_format: '.0f'}
  T0: {type: EN, values: 298.15, nb_format: '.2f'}
  IRQ: {type: CK, values: [true, false], register_address: 21,
        register_decoder: IRQEN0_to_irq_i2c_ready_enable}
  SHOWN: {type: TX}
)");
}

Value reset_of(const Value& frame, const char* id) {
    return reset_value(frame, id, vyri2c::VYR58641B::get().REG(), vyri2c::vyr58641_combobox_to_yaml());
}

}  // namespace

TEST(ResetValue, DecodesThePowerOnRegistersAsTheControlShowsThem) {
    Value frame = frame_with_divider("22000");
    struct Case {
        const char* id;
        std::string expected;
    };
    for (const Case& c : std::vector<Case>{
             {"MODE", "'MPPT'"},
             {"LEVEL", "'0.000'"},      // float: the nearest choice as shown
             {"VOVDIS", "'2.520'"},     // 2.513 lies nearer to 2.52 than to 2.5
             {"RATIO", "'35'"},         // a whole number as the program writes it
             {"BOOST", "'Enable'"},     // True, through the combo-box words
             {"APM_MODE", "'Counter'"}, // counter, likewise
             {"VLOAD", "'OFF'"},
             {"COLD", "'-25.0'"},       // code 209 with the frame's network: -24.935 degC
             {"BETA", "'3380'"},        // entries: their initial value, formatted
             {"RTH0", "'10000'"},
             {"T0", "'298.15'"},
             {"IRQ", "True"},           // check boxes keep the truth value
             {"SHOWN", "None"},
         }) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(reset_of(frame, c.id).repr(), c.expected);
    }
}

TEST(ResetValue, TemperaturesUseTheNetworkOfTheirFrame) {
    // With a 10 kOhm divider, code 209 stands for about -9.7 degC.
    EXPECT_EQ(reset_of(frame_with_divider("10000"), "COLD").repr(), "'-10.0'");
}

TEST(ResetValue, RefusesADescriptionItCannotFollow) {
    Value frame = frame_with_divider("22000");
    EXPECT_THROW(reset_of(frame, "NOT_THERE"), vyri2c::FormatError);
    Value text_choice = vyri2c::parse_yaml(
        "params: {V: {type: DD, values: [2.5, 'OFF'], register_address: 5, register_decoder: VOVDIS_to_voltage}}");
    EXPECT_THROW(reset_of(text_choice, "V"), vyri2c::FormatError);
    Value wordy_entry = frame_with_divider("twenty-two k");
    EXPECT_THROW(reset_of(wordy_entry, "COLD"), vyri2c::FormatError);
}

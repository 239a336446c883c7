// Thermistor model of the VYR58641B's temperature thresholds.
#include <cmath>

#include "chip_cases.hpp"
#include "vyri2c/chips/vyr58641b.hpp"

using namespace chip_cases;

namespace {

// The register setters and _TEMPxxxxxx_setter are held to one thermistor model, so each
// default-model case runs through all five and must give the same code.
const char* const TEMPERATURE_SETTERS[] = {"_TEMPxxxxxx_setter", "TEMPCOLDCH_setter",
                                           "TEMPHOTCH_setter", "TEMPCOLDDIS_setter",
                                           "TEMPHOTDIS_setter"};
const char* const TEMPERATURE_DECODERS[] = {"TEMPCOLDCH_to_temperature", "TEMPHOTCH_to_temperature",
                                            "TEMPCOLDDIS_to_temperature",
                                            "TEMPHOTDIS_to_temperature"};
const char* const OUT_OF_RANGE =
    "The temperature is outside the range the thermistor divider can encode";

// args holds the register code alone, which leaves the model to the decoder's defaults, or the
// code followed by beta, rth0, rdiv and t0 in that order.
struct Decoded {
    List args;
    double degrees;
};

}  // namespace

// The code is 256 * Rth / (Rth + rdiv), rounded. At 25 degC the default thermistor is at its rth0:
// 256 * 10000 / 32000 = 80. Codes fall as the temperature rises, from 255 at -89.0 to 0 at 301.
TEST(TemperatureFields, EncodersWithTheDefaultModel) {
    const std::vector<std::pair<Value, int>> cases{
        {25, 80}, {0, 144}, {-20, 198}, {-25, 209}, {45, 47},     {60, 31},
        {70, 24}, {300, 1}, {301, 0},   {-40, 234}, {-89.0, 255}, {85, 16},
    };
    for (const char* op : TEMPERATURE_SETTERS)
        for (const auto& [temp, code] : cases) expect_results({{op, {temp}, Value(code).repr()}});
}

// Model values go by name in any order, the others keeping their defaults, or by position as beta,
// rth0, rdiv, t0. The same model given both ways must encode -10 degC as 192.
TEST(TemperatureFields, EncodersTakeTheModelByNameOrPosition) {
    expect_results({
        {"TEMPCOLDCH_setter", {-25}, "209", {{"beta", 3380}}},
        {"TEMPCOLDCH_setter", {-10}, "186", {{"beta", 3950}}},
        {"TEMPHOTDIS_setter", {-10, 3950, 47000, 100000, 300}, "192"},
        {"TEMPHOTCH_setter",
         {-10},
         "192",
         {{"t0", 300}, {"rdiv", 100000}, {"beta", 3950}, {"rth0", 47000}}},
        // beta 0 makes the thermistor rth0 at any temperature: 256 * 5 / 512 = 2.5 rounds to even.
        {"_TEMPxxxxxx_setter", {25, 0, 5, 507, 298.15}, "2"},
        {"_TEMPxxxxxx_setter", {25, 0, 3, 509, 298.15}, "2"},
        {"_TEMPxxxxxx_setter", {25, 0, 1, 511, 298.15}, "0"},
    });
}

// Decoding gives the temperature of the rounded code, not the one once encoded: -25 is encoded as
// 209, which reads back as about -24.93.
TEST(TemperatureFields, DecodersWithDefaultsAndGivenModels) {
    const std::vector<Decoded> cases{
        {{80}, 25.0},
        {{209}, -24.934864366253237},
        {{24}, 69.77615589321391},
        {{128}, 5.612129983846444},
        {{255}, -81.82523599760671},
        {{1}, 240.23371879535966},
        {{0}, -10581.299389656733},  // a zero code is read as 0.001
        {{150, 3950, 47000, 100000, 300}, 3.676106256453238},
    };
    for (const auto& c : cases) {
        List full = c.args;
        // The generic decoder gets the default model spelled out, while the register decoders
        // below get c.args unchanged, so one expected value also checks their defaults.
        if (full.size() == 1) full.insert(full.end(), {3380, 10000, 22000, 298.15});
        SCOPED_TRACE(Value(c.args).repr());
        EXPECT_NEAR(vyri2c::invoke("TEMP_to_temperature", full).as_float(), c.degrees, 1e-9);
        for (const char* op : TEMPERATURE_DECODERS)
            EXPECT_NEAR(vyri2c::invoke(op, c.args).as_float(), c.degrees, 1e-9) << op;
    }
}

// Only bit 0 decides: 0xFE has the other seven bits set and still reads as False.
TEST(TemperatureFields, ProtectionEnable) {
    expect_results({
        {"TEMPPROTECT_setter", {true}, "1"},
        {"TEMPPROTECT_setter", {false}, "0"},
        {"TEMPPROTECT_to_enable", {0xFE}, "False"},
        {"TEMPPROTECT_to_enable", {1}, "True"},
        {"TEMPPROTECT_to_enable", {0x81}, "True"},
    });
}

// -273.15 is 0 K, which puts a zero in a division. An rdiv of 0 or less gives an Rth without a
// logarithm, and code 256 makes 256 - code zero. Types are strict: true is no number, 80.0 no
// register code and 1 no switch value.
TEST(TemperatureFields, Failures) {
    expect_failures({
        {"TEMPCOLDCH_setter", {-273.15}, "ZeroDivisionError", "float division by zero"},
        {"TEMPCOLDCH_setter", {25}, "ZeroDivisionError", "float division by zero", {{"t0", 0}}},
        {"TEMPCOLDCH_setter", {"25"}, "AssertionError"},
        {"TEMPCOLDCH_setter", {25}, "AssertionError", "", {{"beta", true}}},
        {"TEMPHOTCH_setter", {25}, "AssertionError", "", {{"rdiv", Value()}}},
        // The code would not fit the register: refused rather than written as 256 or clamped.
        {"TEMPCOLDCH_setter", {-89.1}, "AssertionError", OUT_OF_RANGE},
        {"TEMPCOLDDIS_setter", {-273.0}, "AssertionError", OUT_OF_RANGE},
        {"TEMP_to_temperature", {80, 3380, 10000, 0, 298.15}, "ValueError", "math domain error"},
        {"TEMP_to_temperature",
         {80, 3380, 10000, -22000, 298.15},
         "ValueError",
         "math domain error"},
        {"TEMP_to_temperature", {80, 3380, 0, 22000, 298.15}, "AssertionError", "The thermistor network cannot convert a temperature with RTH0 or T0 at 0"},
        {"TEMP_to_temperature", {80, 3380, 10000, 22000, 0}, "AssertionError", "The thermistor network cannot convert a temperature with RTH0 or T0 at 0"},
        {"TEMP_to_temperature", {80.0, 3380, 10000, 22000, 298.15}, "AssertionError"},
        {"TEMP_to_temperature", {80, "3380", 10000, 22000, 298.15}, "AssertionError"},
        {"TEMP_to_temperature",
         {256, 3380, 10000, 22000, 298.15},
         "ZeroDivisionError",
         "float division by zero"},
        // beta 0 and Rth = rth0 leave a zero denominator.
        {"TEMP_to_temperature",
         {80, 0, 10000, 22000, 298.15},
         "ZeroDivisionError",
         "float division by zero"},
        {"TEMPHOTDIS_to_temperature", {80}, "ValueError", "math domain error", {{"rdiv", 0}}},
        {"TEMPPROTECT_setter", {1}, "AssertionError"},
    });
}

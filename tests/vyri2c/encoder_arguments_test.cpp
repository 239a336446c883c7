/*
 * Checks that what an encoder's messages offer agrees with what the encoder takes. Each argument
 * carries a valid sample and can describe its accepted values, given the full argument list. The
 * main test swaps one argument at a time for an offered value, a value past the range or one of
 * another kind, and sees whether the call throws. The other tests cover a bound that depends on
 * the other arguments, and the wording of refusals.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "vyri2c/config/encoder_arguments.hpp"
#include "vyri2c/core/errors.hpp"

using namespace vyri2c;

namespace {

// The main test stops at the first name that find_encoder does not know.
const char* const ENCODERS[] = {
    "VOVDIS_setter", "VCHRDY_setter", "VOVCH_setter", "VCHRDYBUCK_setter", "SRCxREGUx_LVL_setter",
    "SRCxREGUx_MPPT_setter", "SRC1REGUx_MPPT_setter", "SRC2REGUx_MPPT_setter", "SRCLOW_setter",
    "BSTxCFG_setter", "BUCKCFG_setter", "TEMPPROTECT_setter", "_TEMPxxxxxx_setter",
    "TEMPCOLDCH_setter", "TEMPHOTCH_setter", "TEMPCOLDDIS_setter", "TEMPHOTDIS_setter",
    "APM_setter", "APMACC_setter", "CHG5V_setter"};

// Whether the encoder takes the value at the position, every other argument at its sample.
bool takes(const Encoder& encoder, std::size_t position, const Value& value) {
    List args;
    for (const auto& argument : encoder.arguments) args.push_back(argument.sample);
    // All other arguments keep values known to pass, so a refusal can be put down to this
    // position.
    args[position] = value;
    // Only VyrError counts as a refusal; any other exception escapes and fails the test.
    try {
        encoder.call(args);
        return true;
    } catch (const VyrError&) {
        return false;
    }
}

// A whole number that the argument offers, written the other way (3 and 3.0), or None.
Value other_notation(const AcceptedValues& a) {
    // The cast to a whole number drops the fraction, so this may be given whole values only.
    auto flipped = [](const Value& v) {
        return v.is_int() ? Value(static_cast<double>(v.as_int())) : Value(static_cast<long long>(v.as_float()));
    };
    for (const Value& v : a.numbers)
        if (v.as_number() == std::floor(v.as_number())) return flipped(v);
    // For a range, the first whole number inside it is used: 2.4 to 3.581 gives 3. A range such as
    // 0.1 to 0.9 rounds up to 1, which lies outside, so there is nothing to return.
    if (a.lowest && a.highest && std::ceil(a.lowest->as_number()) <= a.highest->as_number()) {
        double whole = std::ceil(a.lowest->as_number());
        return a.kind == AcceptedValues::Kind::Integer ? Value(whole) : Value(static_cast<long long>(whole));
    }
    // None tells the caller to leave out the notation check.
    return {};
}

}  // namespace

// What the messages promise is what the encoders do: every value they name passes, the kinds they
// name are the kinds the encoders check, and the ends of a range are its ends.
TEST(EncoderArguments, EveryArgumentAcceptsWhatItsMessageOffersAndNoOtherKind) {
    using Kind = AcceptedValues::Kind;
    for (const char* name : ENCODERS) {
        const Encoder* encoder = find_encoder(name);
        ASSERT_NE(encoder, nullptr) << name;
        List samples;
        for (const auto& argument : encoder->arguments) samples.push_back(argument.sample);
        for (std::size_t i = 0; i < encoder->arguments.size(); ++i) {
            const auto& argument = encoder->arguments[i];
            std::string label = std::string(name) + " " + argument.name;
            // The description gets all the samples because the range of one argument can depend on
            // the others, as the temperature bound does.
            AcceptedValues a = argument.accepted(samples);
            // If the sample itself were refused, each EXPECT_FALSE below would hold for the wrong
            // reason.
            EXPECT_TRUE(takes(*encoder, i, argument.sample)) << label;
            for (const Value& v : a.numbers) EXPECT_TRUE(takes(*encoder, i, v)) << label << " " << v.repr();
            for (const Value& w : a.words) EXPECT_TRUE(takes(*encoder, i, w)) << label << " " << w.repr();
            // Either end may be unset, as for a temperature with a lowest value but no highest.
            for (const auto& end : {a.lowest, a.highest}) {
                if (end) {
                    EXPECT_TRUE(takes(*encoder, i, *end)) << label << " " << end->repr();
                }
            }
            // A table range ends where the table does.
            if (a.lowest && a.highest) {
                // Checked only when both ends are set. A lone lowest temperature is no hard limit,
                // since somewhat colder values can still encode.
                EXPECT_FALSE(takes(*encoder, i, a.lowest->as_number() - 0.5)) << label;
                EXPECT_FALSE(takes(*encoder, i, a.highest->as_number() + 0.5)) << label;
            }

            switch (a.kind) {
            case Kind::Truth:
                EXPECT_TRUE(takes(*encoder, i, false)) << label;
                // The number 1 must not stand in for true.
                EXPECT_FALSE(takes(*encoder, i, 1)) << label;
                break;
            case Kind::Word: EXPECT_FALSE(takes(*encoder, i, 0)) << label; break;
            case Kind::Float:
            case Kind::Integer:
            case Kind::Number: {
                EXPECT_FALSE(takes(*encoder, i, "text")) << label;
                // An offered number in the other notation: refused unless either notation is.
                Value other = other_notation(a);
                if (!other.is_none()) {
                    // A Number takes both 3 and 3.0, a Float refuses 3 and an Integer refuses 3.0.
                    EXPECT_EQ(takes(*encoder, i, other), a.kind == Kind::Number) << label << " " << other.repr();
                }
                break;
            }
            }
        }
    }
    // The name of a decoder gives null, so callers must check the pointer before using it.
    EXPECT_EQ(find_encoder("VOVDIS_to_voltage"), nullptr);
}

TEST(EncoderArguments, TheLowestTemperatureFollowsTheThermistorNetwork) {
    const Encoder& encoder = *find_encoder("TEMPCOLDCH_setter");
    // Asks for the bound of the temperature, argument 0, while the rest of the list describes the
    // network. The 0.0 in first place just fills the position.
    auto lowest = [&](const List& args) { return encoder.arguments[0].accepted(args).lowest; };
    List kit{0.0, 3380, 10000, 22000, 298.15};
    ASSERT_TRUE(lowest(kit).has_value());
    // The divider's top code: colder values that still encode are stored as that code too.
    EXPECT_EQ(lowest(kit)->repr(), "-81.8");
    // The offered bound gives 255, the top of a byte, and -95 is too cold to encode at all.
    EXPECT_EQ(encoder.call({-81.8, 3380, 10000, 22000, 298.15}), Value(255));
    EXPECT_THROW(encoder.call({-95, 3380, 10000, 22000, 298.15}), AssertionError);
    List wide{0.0, 3380, 10000, 220000, 298.15};
    ASSERT_TRUE(lowest(wide).has_value());
    // Raising the fourth argument tenfold moves the bound to a colder temperature.
    EXPECT_LT(lowest(wide)->as_number(), -81.8);
    // No bound to offer for a network that is not a thermistor's.
    EXPECT_FALSE(lowest(List{0.0, -3380, 10000, 22000, 298.15}).has_value());
    // Text where a number belongs must give no bound rather than an exception.
    EXPECT_FALSE(lowest(List{0.0, 3380, 10000, "x", 298.15}).has_value());
}

TEST(EncoderArguments, ARefusalNamesTheFirstArgumentRefusedOnItsOwn) {
    using Args = std::vector<std::pair<std::string, Value>>;
    // An empty expected text means there is no refusal to report. In the second case 35 is
    // accepted, so the message is about 117. The temperature -90 passes together with rdiv 220000
    // but is refused without it, so the arguments that come along decide the range.
    const std::pair<std::pair<const char*, Args>, std::optional<std::string>> cases[] = {
        {{"VOVDIS_setter", {{"voltage", 9.9}}}, "9.9 is not accepted; choose 2.4 to 3.581 V"},
        {{"SRC1REGUx_MPPT_setter", {{"ratio", 35}, {"period", 117}, {"duration", 2}}},
         "117 is not accepted; choose 116, 233, 465, 931, 1862, 3724, 7447 or 14895 ms"},
        {{"SRCLOW_setter", {{"thres_src2", 0.7}}},
         "0.7 is not accepted; choose 0.113, 0.203, 0.255, 0.3, 0.36, 0.405, 0.51 or 0.6 V"},
        {{"TEMPHOTCH_setter", {{"temp", -90}, {"rdiv", 220000}}}, std::nullopt},
        {{"TEMPHOTCH_setter", {{"temp", -90}}}, "-90 is not accepted; choose -81.8 °C or more"},
        {{"VOVDIS_setter", {{"voltage", 2.5}}}, std::nullopt},
        {{"IRQENx_setter", {{"en_list", List{"NONE"}}}}, std::nullopt},
    };
    for (const auto& [call, text] : cases)
        EXPECT_EQ(encoder_refusal(call.first, call.second), text) << call.first;
}

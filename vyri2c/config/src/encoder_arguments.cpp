/*
 * Describes the chip's encoders as data: their names, their arguments with a sample value each,
 * and a function that runs them. Whether a value is accepted is decided by running the encoder and
 * watching for a VyrError, while AcceptedValues only tells the user what would have been taken.
 * refused_argument uses the samples to find out which of several arguments is to blame. The
 * functions that take an encoder's name look it up in a list built once, match arguments by name
 * and pass the refusal on as data or as text.
 */
#include "vyri2c/config/encoder_arguments.hpp"

#include <algorithm>
#include <cmath>

#include "vyri2c/chips/vyr58641b.hpp"
#include "vyri2c/config/refusal_messages.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/core/number_text.hpp"

namespace vyri2c {

namespace {

using Kind = AcceptedValues::Kind;

const VYR58641B& chip() { return VYR58641B::get(); }

// The nearest entry of the table is taken, so the ends tell what is accepted.
AcceptedValues range_of(const List& table, Kind kind, std::string unit) {
    // The table must not be empty and must run from lowest to highest, since only its ends are
    // looked at.
    AcceptedValues a;
    a.kind = kind;
    a.lowest = table.front();
    a.highest = table.back();
    a.unit = std::move(unit);
    return a;
}

// Only the entries are accepted; texts that stand for numbers are shown as those numbers.
AcceptedValues entries_of(const List& table, Kind kind, std::string unit) {
    // A table of "35" and "ZMPP" gives the number 35 and the word "ZMPP"; numbers and words are
    // kept in separate lists, each in table order.
    AcceptedValues a;
    a.kind = kind;
    for (const Value& entry : table) {
        auto number = entry.is_text() ? parse_float_text(entry.as_text()) : std::nullopt;
        if (number) a.numbers.emplace_back(*number);
        else if (entry.is_text()) a.words.push_back(entry);
        else a.numbers.push_back(entry);
    }
    a.unit = std::move(unit);
    return a;
}

AcceptedValues truth() {
    AcceptedValues a;
    a.kind = Kind::Truth;
    return a;
}

// The kind stays at its default and no bounds or entries are set, so such a description gives
// first_accepted nothing to choose from.
AcceptedValues any_number(std::string unit) {
    AcceptedValues a;
    a.unit = std::move(unit);
    return a;
}

// A thermistor network has only positive values.
AcceptedValues network_value(std::string unit) {
    AcceptedValues a = any_number(std::move(unit));
    a.positive = true;
    return a;
}

// A range yields its lowest value and a list its first entry. The last line needs at least one
// word, so a description without numbers, bounds or words must not come here.
Value first_accepted(const AcceptedValues& a) {
    if (a.kind == Kind::Truth) return true;
    if (!a.numbers.empty()) return a.numbers.front();
    if (a.lowest) return *a.lowest;
    return a.words.front();
}

// For arguments whose accepted values do not depend on the other arguments. The sample is derived
// from the description, so it has to be one that the encoder takes.
EncoderArgument fixed(std::string name, AcceptedValues accepted) {
    Value sample = first_accepted(accepted);
    return {std::move(name), [accepted](const List&) { return accepted; }, std::move(sample)};
}

// With the sample given outright, for descriptions such as any_number that offer no value of their
// own.
EncoderArgument fixed(std::string name, AcceptedValues accepted, Value sample) {
    return {std::move(name), [accepted](const List&) { return accepted; }, std::move(sample)};
}

// For a thermistor that cools to a higher resistance (all parameters positive), the divider's
// top code 255 sets the lowest temperature; it is rounded up to 0.1 degC so that it is accepted.
AcceptedValues temperature(const List& args) {
    // The arguments come as temp, beta, rth0, rdiv, t0. The temperature itself is skipped in the
    // test, since it may well be zero or negative. The others may be unchecked values from a file,
    // so their type is tested before they are read as numbers.
    AcceptedValues a = any_number("°C");
    bool physical = std::all_of(args.begin() + 1, args.end(), [](const Value& v) {
        return v.is_number() && v.as_number() > 0.0;
    });
    if (!physical) return a;
    try {
        double t = VYR072x::TEMP_to_temperature(255, Thermistor{args[1], args[2], args[3], args[4]}).as_number();
        // A limit of -40.26 becomes ceil(-402.6) / 10 = -40.2, which lies inside the range;
        // rounding to the nearest tenth would give -40.3, below the limit. A result that is not
        // finite sets no bound.
        if (std::isfinite(t)) a.lowest = std::ceil(t * 10.0) / 10.0;
    } catch (const VyrError&) {
        // No bound to tell for this network; the message names the kind only.
    }
    return a;
}

using TempSetter = Value (VYR072x::*)(const Value&, const Thermistor&) const;

// The chip's encoder computes a code from any numbers, but a network value of zero or below
// describes no thermistor: an RTH0 of 0 gives code 0 at every temperature, a negative BETA swaps
// cold and hot.
void require_physical_network(const List& args) {
    // Index 0 is the temperature, which may have either sign.
    for (std::size_t i = 1; i < args.size(); ++i) require(args[i].is_number() && args[i].as_number() > 0.0);
}

// Puts the network check in front of the given encoder. The order of the arguments here is the
// order in which the callers fill Thermistor from a[1] to a[4], so the two must change together.
Encoder temperature_encoder(std::string name, std::function<Value(const List&)> call) {
    // The sample is the reference temperature in degC; a T0 of 298.15 K, for instance, gives 25.
    // It goes with the default network used for the other samples.
    EncoderArgument temp{"temp", temperature, Thermistor::DEFAULT_T0 - 273.15};
    return {std::move(name),
            {temp, fixed("beta", network_value("K"), Thermistor::DEFAULT_BETA),
             fixed("rth0", network_value("Ω"), Thermistor::DEFAULT_RTH0),
             fixed("rdiv", network_value("Ω"), Thermistor::DEFAULT_RDIV),
             fixed("t0", network_value("K"), Thermistor::DEFAULT_T0)},
            [call = std::move(call)](const List& args) {
                require_physical_network(args);
                return call(args);
            }};
}

// For encoders that are member functions of the chip: the pointer is bound to the one chip object.
Encoder temperature_encoder(std::string name, TempSetter setter) {
    return temperature_encoder(std::move(name), [setter](const List& a) {
        return (chip().*setter)(a[0], Thermistor{a[1], a[2], a[3], a[4]});
    });
}

// The table only feeds the message. The setter decides by itself what it takes, so the table
// passed here must be the one that the setter searches.
Encoder threshold_encoder(std::string name, const List& table,
                          Value (VYR58641B::*setter)(const Value&) const) {
    return {std::move(name), {fixed("voltage", range_of(table, Kind::Float, "V"))},
            [setter](const List& a) { return (chip().*setter)(a[0]); }};
}

// The three MPPT encoders differ in their ratio list and setter, and share the lists for period
// and duration.
Encoder mppt_encoder(std::string name, const List& ratios,
                     Value (VYR58641B::*setter)(const Value&, const Value&, const Value&) const) {
    const VYR58641B& c = chip();
    return {std::move(name),
            {fixed("ratio", entries_of(ratios, Kind::Number, "%")),
             fixed("period", entries_of(c.SRCxREGUx_MPPT_PERIOD_LIST(), Kind::Number, "ms")),
             fixed("duration", entries_of(c.SRCxREGUx_MPPT_WAIT_LIST(), Kind::Number, "ms"))},
            [setter](const List& a) { return (chip().*setter)(a[0], a[1], a[2]); }};
}

// The names are what find_encoder and the key reads search for, so they must match to the letter.
// The place of an argument in its list is the index at which the call reads it: swapping two
// entries without changing a[0] and a[1] would hand the setter the wrong values.
std::vector<Encoder> make_encoders() {
    const VYR58641B& c = chip();
    using C = VYR58641B;
    AcceptedValues low = entries_of(c.SRCLOW_THRESHOLD_LIST(), Kind::Number, "V");
    // The accumulation register holds the count less one: the counts of its byte's ends.
    AcceptedValues count;
    // Register values 0 and 255 give counts 1 and 256 as the ends of the range.
    count.kind = Kind::Integer;
    count.lowest = C::APMACC_to_apm_count(0);
    count.highest = C::APMACC_to_apm_count(255);
    return {
        threshold_encoder("VOVDIS_setter", c.VOVDIS_LIST(), &C::VOVDIS_setter),
        threshold_encoder("VCHRDY_setter", c.VCHRDY_LIST(), &C::VCHRDY_setter),
        threshold_encoder("VOVCH_setter", c.VOVCH_LIST(), &C::VOVCH_setter),
        threshold_encoder("VCHRDYBUCK_setter", c.VCHRDYBUCK_LIST(), &C::VCHRDYBUCK_setter),
        {"SRCxREGUx_LVL_setter",
         {fixed("level", range_of(c.SRCxREGUx_LVL_LIST(), Kind::Number, "V"))},
         [](const List& a) { return chip().SRCxREGUx_LVL_setter(a[0]); }},
        mppt_encoder("SRCxREGUx_MPPT_setter", c.SRCxREGUx_MPPT_RATIO_LIST(), &C::SRCxREGUx_MPPT_setter),
        mppt_encoder("SRC1REGUx_MPPT_setter", c.SRC1REGUx_MPPT_RATIO_LIST(), &C::SRC1REGUx_MPPT_setter),
        mppt_encoder("SRC2REGUx_MPPT_setter", c.SRC2REGUx_MPPT_RATIO_LIST(), &C::SRC2REGUx_MPPT_setter),
        {"SRCLOW_setter", {fixed("thres_src1", low), fixed("thres_src2", low)},
         [](const List& a) { return chip().SRCLOW_setter(a[0], a[1]); }},
        {"BSTxCFG_setter",
         {fixed("en", truth()), fixed("hpen", truth()),
          fixed("icfg", entries_of(c.BSTxCFG_TMULT_LIST(), Kind::Number, ""))},
         [](const List& a) { return chip().BSTxCFG_setter(a[0], a[1], a[2]); }},
        {"BUCKCFG_setter",
         {fixed("vcfg", entries_of(c.BUCKCFG_VLOAD_LIST(), Kind::Float, "V")),
          fixed("icfg", entries_of(c.BUCKCFG_TMULT_LIST(), Kind::Integer, ""))},
         [](const List& a) { return chip().BUCKCFG_setter(a[0], a[1]); }},
        {"TEMPPROTECT_setter", {fixed("en", truth())},
         [](const List& a) { return C::TEMPPROTECT_setter(a[0]); }},
        temperature_encoder("_TEMPxxxxxx_setter", [](const List& a) {
            // A static function does not fit the member pointer type TempSetter, so this entry
            // uses the overload that takes a callable.
            return C::TEMPxxxxxx_setter_base(a[0], Thermistor{a[1], a[2], a[3], a[4]});
        }),
        temperature_encoder("TEMPCOLDCH_setter", &VYR072x::TEMPCOLDCH_setter),
        temperature_encoder("TEMPHOTCH_setter", &VYR072x::TEMPHOTCH_setter),
        temperature_encoder("TEMPCOLDDIS_setter", &VYR072x::TEMPCOLDDIS_setter),
        temperature_encoder("TEMPHOTDIS_setter", &VYR072x::TEMPHOTDIS_setter),
        {"APM_setter",
         {fixed("src1en", truth()), fixed("src2en", truth()), fixed("loaden", truth()),
          fixed("chg5ven", truth()), fixed("mode", entries_of(c.APM_MODE_LIST(), Kind::Word, "")),
          fixed("window", entries_of(c.APM_WINDOW_LIST(), Kind::Number, "ms"))},
         [](const List& a) { return chip().APM_setter(a[0], a[1], a[2], a[3], a[4], a[5]); }},
        {"APMACC_setter", {fixed("apm_count", count)},
         [](const List& a) { return C::APMACC_setter(a[0]); }},
        {"CHG5V_setter",
         {fixed("en", truth()), fixed("cven", truth()),
          fixed("thresh", entries_of(c.CHG5V_THRESH_LIST(), Kind::Float, "V"))},
         [](const List& a) { return chip().CHG5V_setter(a[0], a[1], a[2]); }},
    };
}

}  // namespace

// The result of the call is dropped. Only a VyrError counts as a refusal; another exception passes
// through to the caller.
bool accepts(const Encoder& encoder, const List& args) {
    try {
        encoder.call(args);
        return true;
    } catch (const VyrError&) {
        return false;
    }
}

List samples(const Encoder& encoder) {
    List out;
    for (const auto& argument : encoder.arguments) out.push_back(argument.sample);
    return out;
}

// The list is built at the first call and never changed, so the returned pointers stay valid and
// the same name gives the same address. An unknown name gives nullptr.
const Encoder* find_encoder(std::string_view name) {
    static const std::vector<Encoder> encoders = make_encoders();
    auto it = std::find_if(encoders.begin(), encoders.end(),
                           [name](const Encoder& e) { return e.name == name; });
    return it == encoders.end() ? nullptr : &*it;
}

// Works in two rounds. First each given value is tried with samples everywhere else, and those
// that pass are collected in others. Then each given value is tried among the collected ones, and
// the first that fails is reported. With a bad vcfg and a good icfg, others holds the sample vcfg
// and the given icfg, so the blame falls on vcfg alone.
std::optional<RefusedArgument> refused_argument(const Encoder& encoder,
                                                const std::vector<std::optional<Value>>& given) {
    const auto& arguments = encoder.arguments;
    const List sampled = samples(encoder);
    // A position beyond the end of given counts as not given, so a shorter list is allowed.
    auto given_at = [&](std::size_t i) { return i < given.size() ? given[i] : std::nullopt; };

    List others = sampled;
    std::vector<bool> passes_alone(arguments.size(), false);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        auto value = given_at(i);
        if (!value) continue;
        List alone = sampled;
        // Samples in the other places keep a second bad value from making this one look refused.
        alone[i] = *value;
        passes_alone[i] = accepts(encoder, alone);
        if (passes_alone[i]) others[i] = *value;
    }
    // An argument that passes alone is in others already, so its call is others itself.
    std::optional<bool> others_accepted;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        auto value = given_at(i);
        if (!value) continue;
        // A value that failed alone gets another chance here, since a temperature may be out of
        // reach for the default network and still fit the one in the file.
        List call = others;
        call[i] = *value;
        if (passes_alone[i] && !others_accepted) others_accepted = accepts(encoder, call);
        // When all values pass alone but not together, the first given one is named. The
        // description is made from this very call, so a temperature limit is that of the given
        // network and not of the samples.
        if (!(passes_alone[i] ? *others_accepted : accepts(encoder, call)))
            return RefusedArgument{i, arguments[i].accepted(call)};
    }
    return std::nullopt;
}

// An empty result means either that nothing is refused or that the encoder is unknown. Argument
// names that the encoder lacks are ignored, and of a name given twice the last value counts.
std::optional<ArgumentRefusal> encoder_argument_refusal(
    std::string_view name, const std::vector<std::pair<std::string, Value>>& arguments) {
    const Encoder* encoder = find_encoder(name);
    if (!encoder) return std::nullopt;
    std::vector<std::optional<Value>> given(encoder->arguments.size());
    for (const auto& argument : arguments) {
        auto it = std::find_if(encoder->arguments.begin(), encoder->arguments.end(),
                               [&argument](const EncoderArgument& a) { return a.name == argument.first; });
        if (it != encoder->arguments.end())
            given[static_cast<std::size_t>(it - encoder->arguments.begin())] = argument.second;
    }
    auto refused = refused_argument(*encoder, given);
    if (!refused) return std::nullopt;
    // The refused position is always a given one, so the value is there.
    return ArgumentRefusal{*given[refused->position], std::move(refused->accepted)};
}

std::optional<std::string> encoder_refusal(std::string_view name,
                                           const std::vector<std::pair<std::string, Value>>& arguments) {
    auto refused = encoder_argument_refusal(name, arguments);
    if (!refused) return std::nullopt;
    return refused_value_text(refused->value, refused->accepted);
}

}  // namespace vyri2c

// Thermistor threshold and protection codecs, by name.
#include "operation_binding.hpp"

namespace vyri2c {

namespace {

using C = VYR58641B;
using ThresholdOperation = Value (C::*)(const Value&, const Thermistor&) const;

// The read tab passes the model parameters by position after the value, in this order; the
// defaults are the model's own.
std::vector<Param> with_model(const char* first, bool defaults) {
    // A default-constructed model supplies the defaults, so a change to them in Thermistor shows
    // up here without an edit.
    const Thermistor model;
    auto param = [defaults](const char* name, const Value& value) {
        return Param{name, defaults ? std::optional<Value>(value) : std::nullopt};
    };
    // This order is a contract with model_of, which reads the same four values back by position
    // from a[1] to a[4].
    return {Param{first, std::nullopt}, param("beta", model.beta), param("rth0", model.rth0),
            param("rdiv", model.rdiv), param("t0", model.t0)};
}

Thermistor model_of(const List& a) { return Thermistor{a[1], a[2], a[3], a[4]}; }

// The member takes two arguments, a value and a Thermistor, while callers see five parameters. The
// arity check in op would reject that, so the lambda folds the last four into the model itself.
Operation threshold(std::string name, const char* first, ThresholdOperation member) {
    return {std::move(name), with_model(first, true),
            [member](const List& a) { return (C::get().*member)(a[0], model_of(a)); }};
}

}  // namespace

std::vector<Operation> temperature_operations() {
    using binding::op;
    // TEMP_to_temperature is the one model-based entry without defaults: its caller must give all
    // five values. For the others a lone value is enough, and a named beta replaces just that
    // default, leaving rth0, rdiv and t0 as the model has them.
    return {
        op("TEMPPROTECT_setter", {"en"}, &C::TEMPPROTECT_setter),
        op("TEMPPROTECT_to_enable", {"reg"}, &C::TEMPPROTECT_to_enable),
        {"_TEMPxxxxxx_setter", with_model("temp", true),
         [](const List& a) { return C::TEMPxxxxxx_setter_base(a[0], model_of(a)); }},
        {"TEMP_to_temperature", with_model("reg", false),
         [](const List& a) { return C::TEMP_to_temperature(a[0], model_of(a)); }},
        threshold("TEMPCOLDCH_setter", "temp", &C::TEMPCOLDCH_setter),
        threshold("TEMPHOTCH_setter", "temp", &C::TEMPHOTCH_setter),
        threshold("TEMPCOLDDIS_setter", "temp", &C::TEMPCOLDDIS_setter),
        threshold("TEMPHOTDIS_setter", "temp", &C::TEMPHOTDIS_setter),
        threshold("TEMPCOLDCH_to_temperature", "reg", &C::TEMPCOLDCH_to_temperature),
        threshold("TEMPHOTCH_to_temperature", "reg", &C::TEMPHOTCH_to_temperature),
        threshold("TEMPCOLDDIS_to_temperature", "reg", &C::TEMPCOLDDIS_to_temperature),
        threshold("TEMPHOTDIS_to_temperature", "reg", &C::TEMPHOTDIS_to_temperature),
    };
}

}  // namespace vyri2c

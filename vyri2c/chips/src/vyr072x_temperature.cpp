// Thermistor model of the temperature thresholds and the protection enable.
#include <cmath>

#include "vyr_fields.hpp"
#include "vyri2c/chips/vyr072x.hpp"

namespace vyri2c {

namespace {

// a * b, exact when both are integers whose product fits, as the register arithmetic has it.
double product(const Value& a, const Value& b) {
    std::int64_t p = 0;
    if (a.is_int() && b.is_int() && !__builtin_mul_overflow(a.as_int(), b.as_int(), &p))
        return static_cast<double>(p);
    return a.as_number() * b.as_number();
}

double quotient(double num, double den) {
    if (den == 0.0) throw ZeroDivisionError("float division by zero");
    return num / den;
}

}  // namespace

Value VYR072x::TEMPPROTECT_setter(const Value& en) { return fields::flag_bit(en); }

Value VYR072x::TEMPPROTECT_to_enable(const Value& reg) { return fields::bit(reg, 0); }

Value VYR072x::TEMPxxxxxx_setter_base(const Value& temp, const Thermistor& model) {
    const auto& [beta, rth0, rdiv, t0] = model;
    for (const Value* v : {&beta, &rth0, &t0, &rdiv, &temp}) require(v->is_number());
    double kelvin = temp.as_number() + 273.15;
    double exponent = beta.as_number() * (quotient(1.0, kelvin) - quotient(1.0, t0.as_number()));
    double rth = rth0.as_number() * std::exp(exponent);
    double x = quotient(256.0 * rth, rth + rdiv.as_number());
    // A code that does not fit the byte would be written truncated: reject it, never clamp.
    double code = std::isfinite(x) ? std::nearbyint(x) : -1.0;
    if (code < 0.0 || code > 255.0)
        throw AssertionError(
            "The temperature is outside the range the thermistor divider can encode");
    return static_cast<std::int64_t>(code);
}

Value VYR072x::TEMP_to_temperature(const Value& reg, const Thermistor& model) {
    const auto& [beta, rth0, rdiv, t0] = model;
    for (const Value* v : {&beta, &rth0, &t0, &rdiv}) require(v->is_number());
    require(reg.is_int());
    require(rth0.as_number() != 0.0 && t0.as_number() != 0.0,
            "The thermistor network cannot convert a temperature with RTH0 or T0 at 0");
    // A zero code stands for an open divider; a tiny code keeps the logarithm finite.
    Value code = reg.as_int() == 0 ? Value(0.001) : reg;
    double rth = quotient(product(rdiv, code), 256.0 - code.as_number());
    double ratio = rth / rth0.as_number();
    if (!(ratio > 0.0)) throw ValueError("math domain error");
    double denominator = std::log(ratio) + beta.as_number() / t0.as_number();
    return quotient(beta.as_number(), denominator) - 273.15;
}

// The four thresholds share one divider, so each encodes and decodes alike.
Value VYR072x::TEMPCOLDCH_setter(const Value& temp, const Thermistor& model) const {
    return TEMPxxxxxx_setter_base(temp, model);
}
Value VYR072x::TEMPHOTCH_setter(const Value& temp, const Thermistor& model) const {
    return TEMPxxxxxx_setter_base(temp, model);
}
Value VYR072x::TEMPCOLDDIS_setter(const Value& temp, const Thermistor& model) const {
    return TEMPxxxxxx_setter_base(temp, model);
}
Value VYR072x::TEMPHOTDIS_setter(const Value& temp, const Thermistor& model) const {
    return TEMPxxxxxx_setter_base(temp, model);
}

Value VYR072x::TEMPCOLDCH_to_temperature(const Value& reg, const Thermistor& model) const {
    return TEMP_to_temperature(reg, model);
}
Value VYR072x::TEMPHOTCH_to_temperature(const Value& reg, const Thermistor& model) const {
    return TEMP_to_temperature(reg, model);
}
Value VYR072x::TEMPCOLDDIS_to_temperature(const Value& reg, const Thermistor& model) const {
    return TEMP_to_temperature(reg, model);
}
Value VYR072x::TEMPHOTDIS_to_temperature(const Value& reg, const Thermistor& model) const {
    return TEMP_to_temperature(reg, model);
}

}  // namespace vyri2c

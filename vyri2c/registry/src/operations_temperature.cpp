// Thermistor threshold and protection codecs, by name.
#include "operation_binding.hpp"

namespace vyri2c {

std::vector<Operation> temperature_operations() {
    using binding::op;
    using binding::op_with;
    using C = VYR58641B;
    // The read tab passes the model parameters by position after the value, in this order.
    const std::vector<Param> model{{"beta", Value(C::THERMISTOR_BETA)},
                                   {"rth0", Value(C::THERMISTOR_RTH0)},
                                   {"rdiv", Value(C::THERMISTOR_RDIV)},
                                   {"t0", Value(C::THERMISTOR_T0)}};
    auto with = [&model](const char* first) {
        std::vector<Param> params{Param{first, std::nullopt}};
        params.insert(params.end(), model.begin(), model.end());
        return params;
    };
    return {
        op("TEMPPROTECT_setter", {"en"}, &C::TEMPPROTECT_setter),
        op("TEMPPROTECT_to_enable", {"reg"}, &C::TEMPPROTECT_to_enable),
        op_with("_TEMPxxxxxx_setter", with("temp"), &C::TEMPxxxxxx_setter_base),
        op("TEMP_to_temperature", {"reg", "beta", "rth0", "rdiv", "t0"}, &C::TEMP_to_temperature),
        op_with("TEMPCOLDCH_setter", with("temp"), &C::TEMPCOLDCH_setter),
        op_with("TEMPHOTCH_setter", with("temp"), &C::TEMPHOTCH_setter),
        op_with("TEMPCOLDDIS_setter", with("temp"), &C::TEMPCOLDDIS_setter),
        op_with("TEMPHOTDIS_setter", with("temp"), &C::TEMPHOTDIS_setter),
        op_with("TEMPCOLDCH_to_temperature", with("reg"), &C::TEMPCOLDCH_to_temperature),
        op_with("TEMPHOTCH_to_temperature", with("reg"), &C::TEMPHOTCH_to_temperature),
        op_with("TEMPCOLDDIS_to_temperature", with("reg"), &C::TEMPCOLDDIS_to_temperature),
        op_with("TEMPHOTDIS_to_temperature", with("reg"), &C::TEMPHOTDIS_to_temperature),
    };
}

}  // namespace vyri2c

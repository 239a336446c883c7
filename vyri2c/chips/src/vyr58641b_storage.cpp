// The VYR58641B's buck converter fields and its buck charge-ready threshold.
#include "vyr_fields.hpp"
#include "vyri2c/chips/vyr58641b.hpp"

namespace vyri2c {

// The buck threshold uses the same steps as the storage charge-ready threshold.
const List& VYR58641B::VCHRDYBUCK_LIST() const { return VYR58640B::VCHRDY_LIST(); }

Value VYR58641B::VCHRDYBUCK_setter(const Value& voltage) const {
    return fields::threshold_index(VCHRDYBUCK_LIST(), voltage);
}

Value VYR58641B::VCHRDYBUCK_to_voltage(const Value& reg) const {
    return LUT_index_to_value(VCHRDYBUCK_LIST(), reg);
}

const List& VYR58641B::BUCKCFG_VLOAD_LIST() const {
    static const List table{"OFF", "0.6", "0.9", "1.2", "1.5", "1.8",
                            "2.2", "2.5", "2.8", "3.0", "3.3"};
    return table;
}

Value VYR58641B::BUCKCFG_setter(const Value& vcfg, const Value& icfg) const {
    require((vcfg.is_float() || vcfg.is_text()) && icfg.is_int());
    // The table holds texts, so a number is looked up by its shortest decimal form ("3.0").
    Value text = vcfg.is_float() ? Value(float_repr(vcfg.as_float())) : vcfg;
    auto voltage = fields::entry_index(BUCKCFG_VLOAD_LIST(), text);
    auto mult = fields::entry_index(BUCKCFG_TMULT_LIST(), icfg);
    return (mult << 4) | voltage;
}

Value VYR58641B::BUCKCFG_to_buck_voltage(const Value& reg) const {
    fields::require_byte(reg);
    auto code = fields::field(reg, 0, 15);
    // Codes 11 to 15 have no output voltage: the buck is off.
    if (code > 10) code = 0;
    return BUCKCFG_VLOAD_LIST()[static_cast<std::size_t>(code)];
}

Value VYR58641B::BUCKCFG_to_buck_timing(const Value& reg) const {
    fields::require_byte(reg);
    return BUCKCFG_TMULT_LIST()[static_cast<std::size_t>(fields::field(reg, 4, 7))];
}

}  // namespace vyri2c

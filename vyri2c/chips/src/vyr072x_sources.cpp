// Source-low thresholds and the source-voltage decoder of the family base.
#include "vyr_fields.hpp"
#include "vyri2c/chips/vyr072x.hpp"

namespace vyri2c {

const List& VYR072x::SRCLOW_THRESHOLD_LIST() const {
    static const List table{0.113, 0.203, 0.255, 0.3, 0.36, 0.405, 0.51, 0.6};
    return table;
}

const List& VYR072x::SRCx_VALUE_LIST() const {
    static const List table;
    return table;
}

Value VYR072x::SRCx_to_voltage(const Value& reg) const {
    require(reg.is_int());
    auto code = reg.as_int();
    // Codes 58 to 103 and 122 to 158 fall between the ranges and have no level: 57 passes, 58
    // raises ValueError.
    bool authorized =
        (code >= 0 && code <= 57) || (code >= 104 && code <= 121) || (code >= 159 && code <= 185);
    if (!authorized) throw ValueError("The register value is not within the authorized values");
    // Needs a chip that overrides SRCx_VALUE_LIST; with the empty base table even an accepted code
    // fails the index check.
    return LUT_index_to_value(SRCx_VALUE_LIST(), reg);
}

}  // namespace vyri2c

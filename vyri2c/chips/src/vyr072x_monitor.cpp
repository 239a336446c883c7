// Average power monitor tables and the load-channel enable of the family base.
#include "vyr_fields.hpp"
#include "vyri2c/chips/vyr072x.hpp"

namespace vyri2c {

const List& VYR072x::APM_MODE_LIST() const {
    static const List table{"counter", "power"};
    return table;
}

const List& VYR072x::APM_WINDOW_LIST() const {
    static const List table;
    return table;
}

Value VYR072x::APM_to_load_apm_en(const Value& reg) { return fields::bit(reg, 2); }

}  // namespace vyri2c

// Per-source enables of the average power monitor.
#include "vyr_fields.hpp"
#include "vyri2c/chips/vyr58640x.hpp"

namespace vyri2c {

Value VYR58640x::APM_to_src1_apm_en(const Value& reg) { return fields::bit(reg, 0); }
Value VYR58640x::APM_to_src2_apm_en(const Value& reg) { return fields::bit(reg, 1); }

}  // namespace vyri2c

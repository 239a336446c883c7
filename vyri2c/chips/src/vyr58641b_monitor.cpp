// The VYR58641B's own bit layout of the monitor configuration register.
#include "vyr_fields.hpp"
#include "vyri2c/chips/vyr58641b.hpp"

namespace vyri2c {

Value VYR58641B::APM_setter(const Value& src1en, const Value& src2en, const Value& loaden,
                            const Value& chg5ven, const Value& mode, const Value& window) const {
    // Every argument is checked before the value is put together, so a wrong kind of flag or an
    // unlisted mode or window throws and gives no partial result.
    auto src1 = fields::flag_bit(src1en);
    auto src2 = fields::flag_bit(src2en);
    auto load = fields::flag_bit(loaden);
    auto charger = fields::flag_bit(chg5ven);
    auto mode_index = fields::entry_index(APM_MODE_LIST(), mode);
    auto window_index = fields::entry_index(APM_WINDOW_LIST(), window);
    // One bit per field, from source 1 in bit 0 to the window in bit 5. Source 1 alone with mode
    // entry 1 and window entry 1 gives 32 + 16 + 1 = 49.
    return (window_index << 5) | (mode_index << 4) | (charger << 3) | (load << 2) | (src2 << 1) |
           src1;
}

Value VYR58641B::APM_to_5V_charger_en(const Value& reg) const { return fields::bit(reg, 3); }

Value VYR58641B::APM_to_apm_mode(const Value& reg) const {
    return APM_MODE_LIST()[static_cast<std::size_t>(fields::field(reg, 4, 1))];
}

Value VYR58641B::APM_to_apm_window(const Value& reg) const {
    return APM_WINDOW_LIST()[static_cast<std::size_t>(fields::field(reg, 5, 1))];
}

}  // namespace vyri2c

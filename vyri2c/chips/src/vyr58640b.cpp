/*
 * Adds the 5 V charger and part-number registers to the set of VYR58640x, and turns the five
 * part-number bytes into the chip's name.
 */
#include "vyri2c/chips/vyr58640b.hpp"

#include "vyri2c/core/errors.hpp"

namespace vyri2c {

const VYR58640B& VYR58640B::get() {
    static const VYR58640B chip;
    return chip;
}

const RegisterSet& VYR58640B::REG() const {
    static const RegisterSet set(VYR58640x::REG(), {
        {39, "APM0CHG5V", "r", 0},
        {40, "APM1CHG5V", "r", 0},
        {41, "CHG5V", "rw", 1},
        {42, "APMACC", "rw", 0},
        {224, "PN0", "r", 48},
        {225, "PN1", "r", 52},
        {226, "PN2", "r", 54},
        {227, "PN3", "r", 56},
        {228, "PN4", "r", 53},
    });
    return set;
}

std::string VYR58640B::PNx_to_VYR_name(const Value& pn0, const Value& pn1, const Value& pn2,
                                       const Value& pn3, const Value& pn4) const {
    // PN4 holds the leading digit, so the order is reversed: 53, 56, 54, 52, 48 from the rows in
    // REG() are the ASCII codes of "58640".
    List digits{pn4, pn3, pn2, pn1, pn0};
    require(is_8bit_register(digits));
    return "VYR" + bytes_to_str(digits) + "B";
}

}  // namespace vyri2c

/*
 * Extends the register set of VYR072x with the regulation, boost, power-monitor and voltage
 * registers of two sources.
 */
#include "vyri2c/chips/vyr58640x.hpp"

namespace vyri2c {

const VYR58640x& VYR58640x::get() {
    static const VYR58640x chip;
    return chip;
}

const RegisterSet& VYR58640x::REG() const {
    // The base set is named with its class, because a plain REG() here would call this function
    // again while its static is still being built.
    static const RegisterSet set(VYR072x::REG(), {
        {1, "SRC1REGU0", "rw", 1},
        {2, "SRC1REGU1", "rw", 0},
        {3, "SRC2REGU0", "rw", 1},
        {4, "SRC2REGU1", "rw", 0},
        {8, "BST1CFG", "rw", 7},
        {9, "BST2CFG", "rw", 7},
        {25, "APM0SRC1", "r", 0},
        {26, "APM1SRC1", "r", 0},
        {27, "APM2SRC1", "r", 0},
        {28, "APM0SRC2", "r", 0},
        {29, "APM1SRC2", "r", 0},
        {30, "APM2SRC2", "r", 0},
        {37, "SRC1", "r", 0},
        {38, "SRC2", "r", 0},
    });
    return set;
}

}  // namespace vyri2c

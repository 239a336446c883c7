/*
 * Provides the family's shared chip object and its register set, each built on first use and kept
 * until the program ends.
 */
#include "vyri2c/chips/vyr072x.hpp"

namespace vyri2c {

const VYR072x& VYR072x::get() {
    static const VYR072x chip;
    return chip;
}

const RegisterSet& VYR072x::REG() const {
    // The qualified call bypasses virtual dispatch; a plain REG() would re-enter an override whose
    // set is still being built. Entries are address, name, access and reset value, and their order
    // here is free because RegisterSet sorts them.
    static const RegisterSet set(VYRxxxxx::REG(), {
        {0, "VERSION", "r", 0},
        {5, "VOVDIS", "rw", 6},
        {6, "VCHRDY", "rw", 5},
        {7, "VOVCH", "rw", 58},
        {10, "BUCKCFG", "rw", 48},
        {11, "TEMPCOLDCH", "rw", 209},
        {12, "TEMPHOTCH", "rw", 24},
        {13, "TEMPCOLDDIS", "rw", 209},
        {14, "TEMPHOTDIS", "rw", 24},
        {15, "TEMPPROTECT", "rw", 1},
        {16, "SRCLOW", "rw", 0},
        {17, "APM", "rw", 0},
        {18, "IRQEN0", "rw", 1},
        {19, "IRQEN1", "rw", 0},
        {20, "CTRL", "rw", 0},
        {21, "IRQFLG0", "r", 0},
        {22, "IRQFLG1", "r", 0},
        {23, "STATUS0", "r", 0},
        {24, "STATUS1", "r", 0},
        {31, "APM0LOAD", "r", 0},
        {32, "APM1LOAD", "r", 0},
        {33, "APM2LOAD", "r", 0},
        {34, "APMERR", "r", 0},
        {35, "TEMP", "r", 0},
        {36, "STO", "r", 0},
    });
    return set;
}

}  // namespace vyri2c

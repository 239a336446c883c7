/*
 * Lays out the registers of the VYR58641B on top of those of the VYR58640B. The table reuses
 * addresses of the base chips for other registers, so a register must be looked up through this
 * chip's own set and not by an address taken from a base chip.
 */
#include "vyri2c/chips/vyr58641b.hpp"

namespace vyri2c {

const VYR58641B& VYR58641B::get() {
    static const VYR58641B chip;
    return chip;
}

const RegisterSet& VYR58641B::REG() const {
    // Address 37, for example, is SRC1 in VYR58640x but APM0CHG5V here, and CHG5V stands at 12
    // instead of 41. PN0 is 49, the ASCII "1" that ends the digits 58641.
    static const RegisterSet set(VYR58640B::REG(), {
        {0, "VERSION", "r", 0},
        {10, "BUCKCFG", "rw", 48},
        {11, "VCHRDYBUCK", "rw", 5},
        {12, "CHG5V", "rw", 1},
        {13, "TEMPCOLDCH", "rw", 209},
        {14, "TEMPHOTCH", "rw", 24},
        {15, "TEMPCOLDDIS", "rw", 209},
        {16, "TEMPHOTDIS", "rw", 24},
        {17, "TEMPPROTECT", "rw", 1},
        {18, "SRCLOW", "rw", 0},
        {19, "APM", "rw", 0},
        {20, "APMACC", "rw", 0},
        {21, "IRQEN0", "rw", 1},
        {22, "IRQEN1", "rw", 0},
        {23, "CTRL", "rw", 0},
        {24, "IRQFLG0", "r", 0},
        {25, "IRQFLG1", "r", 0},
        {26, "STATUS0", "r", 0},
        {27, "STATUS1", "r", 0},
        {28, "APM0SRC1", "r", 0},
        {29, "APM1SRC1", "r", 0},
        {30, "APM2SRC1", "r", 0},
        {31, "APM0SRC2", "r", 0},
        {32, "APM1SRC2", "r", 0},
        {33, "APM2SRC2", "r", 0},
        {34, "APM0LOAD", "r", 0},
        {35, "APM1LOAD", "r", 0},
        {36, "APM2LOAD", "r", 0},
        {37, "APM0CHG5V", "r", 0},
        {38, "APM1CHG5V", "r", 0},
        {39, "APMERR", "r", 0},
        {40, "TEMP", "r", 0},
        {41, "STO", "r", 0},
        {42, "SRC1", "r", 0},
        {43, "SRC2", "r", 0},
        {224, "PN0", "r", 49},
    });
    return set;
}

}  // namespace vyri2c

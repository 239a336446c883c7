// The VYR58641B, the chip the tool configures and monitors.
#pragma once

#include <string>

#include "vyri2c/chips/vyr58640b.hpp"

namespace vyri2c {

class VYR58641B : public VYR58640B {
public:
    static const VYR58641B& get();
    int I2C_ADDR() const override { return 81; }
    std::string NAME_STR() const override { return "VYR58641B"; }
    const RegisterSet& REG() const override;

    virtual const List& VCHRDYBUCK_LIST() const;
    virtual Value VCHRDYBUCK_setter(const Value& voltage) const;
    virtual Value VCHRDYBUCK_to_voltage(const Value& reg) const;

    // Buck output: bits 3..0 voltage code, bits 6..4 timing-multiplier index.
    virtual const List& BUCKCFG_VLOAD_LIST() const;
    // vcfg: a float (shown as its shortest text) or one of the texts of BUCKCFG_VLOAD_LIST.
    virtual Value BUCKCFG_setter(const Value& vcfg, const Value& icfg) const;
    virtual Value BUCKCFG_to_buck_voltage(const Value& reg) const;
    virtual Value BUCKCFG_to_buck_timing(const Value& reg) const;

    // Monitor configuration: bits 0..3 enables (src1, src2, load, 5 V charger), bit 4 mode,
    // bit 5 window.
    virtual Value APM_setter(const Value& src1en, const Value& src2en, const Value& loaden,
                             const Value& chg5ven, const Value& mode, const Value& window) const;
    virtual Value APM_to_5V_charger_en(const Value& reg) const;
    virtual Value APM_to_apm_mode(const Value& reg) const;
    virtual Value APM_to_apm_window(const Value& reg) const;

protected:
    VYR58641B() = default;
};

}  // namespace vyri2c

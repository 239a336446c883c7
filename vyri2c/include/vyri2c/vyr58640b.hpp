// The VYR58640B: 5 V charger, monitor accumulation, part number.
#pragma once

#include <string>

#include "vyri2c/vyr58640x.hpp"

namespace vyri2c {

class VYR58640B : public VYR58640x {
public:
    static const VYR58640B& get();
    int I2C_ADDR() const override { return 65; }
    std::string NAME_STR() const override { return "VYR58640B"; }
    const RegisterSet& REG() const override;

    // "VYR" + the part-number digits PN4..PN0 + "B"; arguments are PN0..PN4.
    virtual std::string PNx_to_VYR_name(const Value& pn0, const Value& pn1, const Value& pn2,
                                        const Value& pn3, const Value& pn4) const;

protected:
    VYR58640B() = default;
};

}  // namespace vyri2c

// The two-source family base: source regulation, boosts, per-source monitor and measurements.
#pragma once

#include "vyri2c/vyr072x.hpp"

namespace vyri2c {

class VYR58640x : public VYR072x {
public:
    static const VYR58640x& get();
    const RegisterSet& REG() const override;

protected:
    VYR58640x() = default;
};

}  // namespace vyri2c

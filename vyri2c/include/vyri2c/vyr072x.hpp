// The VYR072x family base: registers common to the family with their tables and codecs.
#pragma once

#include "vyri2c/vyrxxxxx.hpp"

namespace vyri2c {

class VYR072x : public VYRxxxxx {
public:
    static const VYR072x& get();
    const RegisterSet& REG() const override;

protected:
    VYR072x() = default;
};

}  // namespace vyri2c

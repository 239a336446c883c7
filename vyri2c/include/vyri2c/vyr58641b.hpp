// The VYR58641B, the chip the tool configures and monitors.
#pragma once

#include <string>

#include "vyri2c/vyr58640b.hpp"

namespace vyri2c {

class VYR58641B : public VYR58640B {
public:
    static const VYR58641B& get();
    int I2C_ADDR() const override { return 81; }
    std::string NAME_STR() const override { return "VYR58641B"; }
    const RegisterSet& REG() const override;

protected:
    VYR58641B() = default;
};

}  // namespace vyri2c

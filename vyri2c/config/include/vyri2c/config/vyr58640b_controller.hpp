// The configuration mapping shared by the VYR58640B family: configuration keys to register fields.
#pragma once

#include "vyri2c/chips/vyr58640b.hpp"
#include "vyri2c/config/vyrxxxxx_controller.hpp"

namespace vyri2c {

// The chip model gives the buck and monitor-configuration encoders only in the VYR58641B layout,
// so this is the shared base of the chip controllers, which supply those two encoders.
class VYR58640B_Controller : public VYRxxxxx_Controller {
public:
    // The VYR58640B image: 48 entries, initial values 0.
    static RegisterSetConfig RegConfig();

    // Reads the keys step by step and stores the encoders' results; KeyError naming the first
    // key missing when its step reads it, encoder failures unchanged. The mapping is only read.
    void apply_yaml_config(const Value& yaml_cfg) override;

    const VYR58640B& vyr_cls;

protected:
    VYR58640B_Controller(const VYR58640B& vyr_cls, RegisterSetConfig image, I2cDriver* i2c_interface);

    // The family's entries for the registers that the chip's map holds, initial values 0.
    static RegisterSetConfig family_image(const RegisterSet& reg);
    // The value of a key; KeyError naming it when the mapping lacks it.
    static const Value& key(const Value& yaml_cfg, const char* name);

    virtual Value BUCKCFG_setter(const Value& vcfg, const Value& icfg) const = 0;
    virtual Value APM_setter(const Value& src1en, const Value& src2en, const Value& loaden,
                             const Value& chg5ven, const Value& mode, const Value& window) const = 0;
    // Keys a derived chip adds, read after the accumulation count and before the interrupts.
    virtual void apply_chip_keys(const Value& yaml_cfg);
};

}  // namespace vyri2c

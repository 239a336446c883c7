// The configuration controller of the VYR58641B: its 49-entry image and the buck charge-ready key.
#pragma once

#include "vyri2c/config/vyr58640b_controller.hpp"
#include "vyri2c/chips/vyr58641b.hpp"

namespace vyri2c {

class VYR58641B_Controller : public VYR58640B_Controller {
public:
    explicit VYR58641B_Controller(I2cDriver* i2c_interface = nullptr);

    // The VYR58641B image: 49 entries (addresses 0 to 43, then 224 to 228), initial values 0.
    static RegisterSetConfig RegConfig();

protected:
    Value BUCKCFG_setter(const Value& vcfg, const Value& icfg) const override;
    Value APM_setter(const Value& src1en, const Value& src2en, const Value& loaden,
                     const Value& chg5ven, const Value& mode, const Value& window) const override;
    void apply_chip_keys(const Value& yaml_cfg) override;
};

}  // namespace vyri2c

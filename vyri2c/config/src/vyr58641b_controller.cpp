/*
 * Fits the shared VYR58640B controller to the VYR58641B by giving it that chip's object and
 * register image, and by supplying the buck, APM and VCHRDYBUCK encoding that the base's
 * apply_yaml_config calls for.
 */
#include "vyri2c/config/vyr58641b_controller.hpp"

namespace vyri2c {

RegisterSetConfig VYR58641B_Controller::RegConfig() { return family_image(VYR58641B::get().REG()); }

// RegConfig is this class's own here, so the image is built from the VYR58641B's registers.
VYR58641B_Controller::VYR58641B_Controller(I2cDriver* bridge)
    : VYR58640B_Controller(VYR58641B::get(), RegConfig(), bridge) {}

namespace {

// The chip class the constructor gave the base, with the encoders of its own layout.
const VYR58641B& chip_of(const VYR58640B& vyr_cls) { return static_cast<const VYR58641B&>(vyr_cls); }

}  // namespace

Value VYR58641B_Controller::BUCKCFG_setter(const Value& vcfg, const Value& icfg) const {
    return chip_of(vyr_cls).BUCKCFG_setter(vcfg, icfg);
}

Value VYR58641B_Controller::APM_setter(const Value& src1en, const Value& src2en,
                                       const Value& loaden, const Value& chg5ven,
                                       const Value& mode, const Value& window) const {
    return chip_of(vyr_cls).APM_setter(src1en, src2en, loaden, chg5ven, mode, window);
}

// A configuration without VCHRDYBUCK ends in a KeyError from key.
void VYR58641B_Controller::apply_chip_keys(const Value& yaml_cfg) {
    cfg["VCHRDYBUCK"].value = chip_of(vyr_cls).VCHRDYBUCK_setter(key(yaml_cfg, "VCHRDYBUCK"));
}

}  // namespace vyri2c

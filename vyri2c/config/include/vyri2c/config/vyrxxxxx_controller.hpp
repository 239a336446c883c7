// The chip-independent configuration controller: image, YAML reading, burst write, read-back, sweep.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <vector>

#include "vyri2c/core/i2c_driver.hpp"
#include "vyri2c/config/read_back_check.hpp"
#include "vyri2c/config/register_config.hpp"
#include "vyri2c/core/value.hpp"

namespace vyri2c {

class VYRxxxxx_Controller {
public:
    // The bridge is borrowed, not owned, and may be absent for conversions without a chip.
    explicit VYRxxxxx_Controller(I2cDriver* i2c_interface = nullptr);
    virtual ~VYRxxxxx_Controller() = default;

    // The image of this controller's chip with its initial values; none in the base.
    static RegisterSetConfig RegConfig() { return {}; }

    // The configuration mapping of a YAML file (None for an empty document). FileError and
    // YamlError pass through.
    static Value read_yaml(const std::filesystem::path& yaml_file);

    // Sets image entries from a configuration mapping; the base sets none.
    virtual void apply_yaml_config(const Value& yaml_cfg);

    // Steps through every combination of the listed values, writing and checking each and waiting
    // for ENTER after each, with its step counted ("step 2 of 3 applied") and the last one told.
    // Values that are not lists become one-element lists in the caller's mapping.
    // FileError when the input ends before the sweep does; ReadBackError, worded by describe, when
    // a step's read-back differs.
    void loop_configs(Value& yaml_cfg, std::istream& in, std::ostream& out,
                      const ReadBackDescriber& describe = describe_registers);
    void loop_configs(Value& yaml_cfg);

    // The whole image in one burst from address 0; AssertionError without a bridge.
    void i2c_write_config();
    // As many registers from address 0 as the image has entries.
    std::vector<int> i2c_read_config();
    // Reads the image's span back and compares its writable registers with the image.
    ReadBack i2c_check_config();
    // Writes the image and checks it; ReadBackError with describe's lines for the configuration
    // when the chip holds something else.
    void i2c_write_checked_config(const Value& config, const ReadBackDescriber& describe = describe_registers);

    I2cDriver* i2c_interface;
    RegisterSetConfig cfg;

protected:
    VYRxxxxx_Controller(I2cDriver* i2c_interface, RegisterSetConfig image);
};

}  // namespace vyri2c

// Text forms of a register image: the clipboard list, a C array, JSON and an i2ctransfer command.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vyri2c/config/register_config.hpp"

namespace vyri2c {

enum class ImageFormat { ValueList, CArray, Json, I2cTransfer };

// "list", "c", "json" or "i2ctransfer"; UsageError for any other name.
ImageFormat image_format_from_name(std::string_view name);

// The clipboard form: "0x00, 0x01, ..." with upper-case digits and no line end.
std::string register_values_text(const std::vector<int>& values);

// The image in the format, ending with a line end:
// - ValueList: the clipboard form;
// - CArray: an array of {address, value} pairs of the writable registers;
// - Json: a list of {"name", "address", "value"} objects, one per entry;
// - I2cTransfer: one i2ctransfer command on the bus to the chip's 7-bit address that writes the
//   writable registers, one write message per run of consecutive addresses (the read-only
//   registers and the part number are left alone).
// ValueError when an image value is not a byte, or the bus is negative.
std::string export_image(const RegisterSetConfig& image, ImageFormat format, int bus = 1,
                         int i2c_address = 0x51);

}  // namespace vyri2c

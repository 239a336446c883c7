// The constant group of the main window, which a chip application replaces by its own values.
#pragma once

#include <string>

#include "vyri2c/bridges/port_catalogue.hpp"
#include "vyri2c/chips/vyrxxxxx.hpp"
#include "vyri2c/config/config_file.hpp"

namespace vyr_framework {

// USB ids of the evaluation kit's USB-to-serial converter.
inline constexpr int USB_TO_I2C_VID = vyri2c::KIT_VENDOR_ID;
inline constexpr int USB_TO_I2C_PID = vyri2c::KIT_PRODUCT_ID;

struct Constants {
    std::string MAIN_TITLE = "brenvo VYRxxxxx I2C Registers Configurator";
    // Replace "default" in frame descriptions; widths in characters.
    int CFG_FRM_DEFAULT_LABEL_WIDTH = 23;
    int CFG_FRM_DEFAULT_WIDGET_WIDTH = 13;
    std::string CFG_FRM_DEFAULT_RELIEF = "solid";
    int CFG_FRM_DEFAULT_BORDERWIDTH = 1;
    int TOP_FRAME_PAD_X = 10;
    int TOP_FRAME_PAD_Y = 10;
    int CFG_FRAME_PADX = 10;
    int CFG_FRAME_PADY = 10;
    int BUTTON_WIDTH = 40;
    const vyri2c::VYRxxxxx* VYR_I2C = &vyri2c::VYRxxxxx::get();
    std::string VYR_DISPLAY_NAME = "VYRxxxxx";
    std::string ERROR_I2C_NOT_CONNECTED =
        "Could not write/read VYR registers.\nIs the EVK connected to the USB to I2C converter ?";
    int YAML_MAX_LINE_LENGTH = vyri2c::YAML_MAX_LINE_LENGTH;
};

}  // namespace vyr_framework

// Fixed texts that vyrctl shares with the window.
#pragma once

namespace vyrctl {

inline constexpr const char* ERROR_I2C_NOT_CONNECTED =
    "Could not write/read VYR registers.\nIs the EVK connected to the USB to I2C converter ?";

}  // namespace vyrctl

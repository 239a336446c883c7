// Connects the bridges' link factory to the Qt serial ports.
#pragma once

namespace vyrserial {

// After this call, vyri2c::open_link opens every name that is not registered as a QtSerialLink.
void install_serial_links();

}  // namespace vyrserial

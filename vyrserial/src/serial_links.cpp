/*
 * Hands the link factory an opener that builds a new QtSerialLink for each call.
 */
#include "vyrserial/serial_links.hpp"

#include <memory>

#include "vyrserial/qt_serial_link.hpp"

namespace vyrserial {

void install_serial_links() {
    vyri2c::set_serial_port_opener(
        [](const std::string& device_path) { return std::make_unique<QtSerialLink>(device_path); });
}

}  // namespace vyrserial

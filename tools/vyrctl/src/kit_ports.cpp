/*
 * Lists the kit's ports and words a hint from that list. With ports, it names each one and adds
 * the no-permission note to those carrying an access note; with none, it gives the USB IDs of the
 * converter to plug in.
 */
#include "kit_ports.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "vyri2c/bridges/port_access.hpp"

namespace vyrctl {

std::vector<vyri2c::PortInfo> kit_ports(const vyri2c::PortCatalogue& ports) { return ports.list(false); }

std::string kit_ports_hint(const vyri2c::PortCatalogue& ports) {
    std::vector<std::string> names;
    for (const auto& port : kit_ports(ports))
        names.push_back(port.access_note ? fmt::format("{} ({})", port.name, vyri2c::NO_PERMISSION) : port.name);
    if (names.empty())
        return fmt::format("No kit port found: plug in the kit's USB-serial converter ({:04x}:{:04x}) "
                           "('vyrctl ports --all' lists every port).",
                           vyri2c::KIT_VENDOR_ID, vyri2c::KIT_PRODUCT_ID);
    return fmt::format("Kit ports found: {} ('vyrctl ports --all' lists every port).", fmt::join(names, ", "));
}

}  // namespace vyrctl

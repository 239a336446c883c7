/*
 * Lists the ports a link can be opened on and opens one by name. They come from two sources: the
 * serial layer's enumeration, and links added with add_link, which bring their own openers. list
 * joins both, while open searches the added links first and falls back to the serial layer, so an
 * added name wins over a serial port of the same name.
 */
#include "vyri2c/bridges/port_catalogue.hpp"

#include <algorithm>
#include <utility>

#include "vyri2c/core/errors.hpp"

namespace vyri2c {

bool is_kit_converter(const PortInfo& port) {
    return port.vendor_id == KIT_VENDOR_ID && port.product_id == KIT_PRODUCT_ID;
}

std::string port_device_path(const std::string& port_name) {
#if defined(_WIN32)
    return port_name;
#elif defined(__unix__) || defined(__APPLE__)
    // Users also type the full path that the system shows them.
    return port_name.starts_with('/') ? port_name : "/dev/" + port_name;
#else
    (void)port_name;
    throw SerialError("Unknown OS");
#endif
}

PortCatalogue::PortCatalogue(PortEnumerator enumerate, PortOpener open_port)
    : enumerate_(std::move(enumerate)), open_port_(std::move(open_port)) {
    require(enumerate_ && open_port_, "a port catalogue needs the serial layer's enumeration and opener");
}

void PortCatalogue::add_link(PortInfo entry, LinkOpener open) {
    require(open != nullptr, "an added link needs its opener");
    const auto same_name = [&entry](const AddedLink& link) { return link.entry.name == entry.name; };
    // Only added links are compared here, as open takes the first match among them.
    require(std::none_of(links_.begin(), links_.end(), same_name), "the catalogue already has " + entry.name);
    links_.push_back({std::move(entry), std::move(open)});
}

std::vector<PortInfo> PortCatalogue::serial_ports(bool all) const {
    auto ports = enumerate_();
    // The filter concerns serial ports alone; list shows added links whatever their ids.
    if (!all) std::erase_if(ports, [](const PortInfo& port) { return !is_kit_converter(port); });
    return ports;
}

std::vector<PortInfo> PortCatalogue::added_ports() const {
    std::vector<PortInfo> ports;
    for (const auto& link : links_) ports.push_back(link.entry);
    return ports;
}

std::vector<PortInfo> PortCatalogue::list(bool all) const {
    auto ports = serial_ports(all);
    for (auto& port : added_ports()) ports.push_back(std::move(port));
    return ports;
}

std::unique_ptr<SerialLink> PortCatalogue::open(const std::string& name) const {
    const auto added = std::find_if(links_.begin(), links_.end(),
                                    [&name](const AddedLink& link) { return link.entry.name == name; });
    // An added link goes by its plain name, whereas the serial layer gets a device path: on Linux
    // ttyUSB0 becomes /dev/ttyUSB0.
    const std::string target = added != links_.end() ? name : port_device_path(name);
    auto link = added != links_.end() ? added->open() : open_port_(target);
    if (!link) throw SerialError("could not open port " + target);
    return link;
}

}  // namespace vyri2c

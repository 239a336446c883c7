// The ports a program lists and opens by name: the kit's converters and links such as the simulated kit.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vyri2c/bridges/serial_link.hpp"

namespace vyri2c {

// The USB-serial converter of the evaluation kit.
inline constexpr int KIT_VENDOR_ID = 1027;
inline constexpr int KIT_PRODUCT_ID = 24577;

struct PortInfo {
    std::string name;  // "ttyUSB0", "COM5", "SIM"
    std::optional<int> vendor_id;  // absent for ports that are not on USB
    std::optional<int> product_id;
    std::string description;
    // "no permission: ..." with the fix, when this user may not open it (port_access.hpp).
    std::optional<std::string> access_note = std::nullopt;

    bool operator==(const PortInfo&) const = default;
};

// A converter with the kit's USB ids.
bool is_kit_converter(const PortInfo& port);

// Every serial port of the machine, in the system's order.
using PortEnumerator = std::function<std::vector<PortInfo>()>;
// Opens a serial port by its device path ("/dev/ttyUSB0", "COM5"); SerialError when it cannot.
using PortOpener = std::function<std::unique_ptr<SerialLink>(const std::string& device_path)>;
// Opens an in-process link; SerialError when it cannot.
using LinkOpener = std::function<std::unique_ptr<SerialLink>()>;

// The device path of a listed port name: "/dev/" + name on POSIX, the name on Windows;
// SerialError "Unknown OS" elsewhere.
std::string port_device_path(const std::string& port_name);

// Programs compose one from the serial layer's enumeration and opener and add the links they
// offer, so nothing has to be registered globally beforehand. Used from one thread at a time.
class PortCatalogue {
public:
    PortCatalogue(PortEnumerator enumerate, PortOpener open_port);

    // Lists the entry after the serial ports and opens its name with the given opener.
    void add_link(PortInfo entry, LinkOpener open);

    // The kit's converters in the system's order, or every serial port when all.
    std::vector<PortInfo> serial_ports(bool all = false) const;
    // The added links, in the order they were added.
    std::vector<PortInfo> added_ports() const;
    // serial_ports(all), then added_ports().
    std::vector<PortInfo> list(bool all = false) const;

    // An added link by its name, or else the serial port of that name (listed or not, such as a
    // pseudo-terminal "pts/4"); SerialError when it cannot be opened.
    std::unique_ptr<SerialLink> open(const std::string& name) const;

private:
    struct AddedLink {
        PortInfo entry;
        LinkOpener open;
    };

    PortEnumerator enumerate_;
    PortOpener open_port_;
    std::vector<AddedLink> links_;
};

}  // namespace vyri2c

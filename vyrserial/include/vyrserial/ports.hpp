// The serial ports of this machine, by the short names the bridge is opened with.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vyrserial {

// The USB-serial converter of the evaluation kit.
constexpr int KIT_VENDOR_ID = 1027;
constexpr int KIT_PRODUCT_ID = 24577;

struct PortInfo {
    std::string name;  // "ttyUSB0", "COM5"
    std::optional<int> vendor_id;  // absent for ports that are not on USB
    std::optional<int> product_id;

    bool operator==(const PortInfo&) const = default;
};

// The kit's converters, in the given order; every port when `all`.
std::vector<PortInfo> select_ports(std::vector<PortInfo> ports, bool all);

std::vector<PortInfo> list_ports(bool all = false);

}  // namespace vyrserial

#include "vyrserial/ports.hpp"

#include <QSerialPortInfo>

namespace vyrserial {

std::vector<PortInfo> select_ports(std::vector<PortInfo> ports, bool all) {
    if (!all) {
        std::erase_if(ports, [](const PortInfo& port) {
            return port.vendor_id != KIT_VENDOR_ID || port.product_id != KIT_PRODUCT_ID;
        });
    }
    return ports;
}

std::vector<PortInfo> list_ports(bool all) {
    std::vector<PortInfo> ports;
    for (const auto& info : QSerialPortInfo::availablePorts()) {
        PortInfo port{info.portName().toStdString(), std::nullopt, std::nullopt};
        if (info.hasVendorIdentifier()) port.vendor_id = info.vendorIdentifier();
        if (info.hasProductIdentifier()) port.product_id = info.productIdentifier();
        ports.push_back(std::move(port));
    }
    return select_ports(std::move(ports), all);
}

}  // namespace vyrserial

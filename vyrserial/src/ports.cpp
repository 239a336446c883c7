/*
 * Turns Qt's port listing into catalogue entries and supplies the function that opens a link. The
 * early variant shares its worker's result with the enumerator it returns, which falls back to a
 * direct listing once that result is spent.
 */
#include "vyrserial/ports.hpp"

#include <future>
#include <memory>

#include <QSerialPortInfo>

#include "vyri2c/bridges/port_access.hpp"
#include "vyrserial/qt_serial_link.hpp"

namespace vyrserial {

std::vector<vyri2c::PortInfo> system_ports() {
    std::vector<vyri2c::PortInfo> ports;
    for (const auto& info : QSerialPortInfo::availablePorts()) {
        vyri2c::PortInfo port{info.portName().toStdString(), std::nullopt, std::nullopt,
                              info.description().toStdString()};
        // An id that Qt does not have stays empty instead of becoming 0.
        if (info.hasVendorIdentifier()) port.vendor_id = info.vendorIdentifier();
        if (info.hasProductIdentifier()) port.product_id = info.productIdentifier();
        port.access_note = vyri2c::port_access_note(port.name);
        ports.push_back(std::move(port));
    }
    return ports;
}

vyri2c::PortEnumerator early_system_ports() {
    // A future cannot be copied, so copies of the lambda share it through this pointer.
    auto first = std::make_shared<std::future<std::vector<vyri2c::PortInfo>>>(
        std::async(std::launch::async, system_ports));
    return [first] {
        // get waits for the worker if needed and leaves the future invalid.
        if (first->valid()) return first->get();
        return system_ports();
    };
}

vyri2c::PortCatalogue port_catalogue() {
    return vyri2c::PortCatalogue(system_ports,
                                 [](const std::string& device_path) -> std::unique_ptr<vyri2c::SerialLink> {
                                     return std::make_unique<QtSerialLink>(device_path);
                                 });
}

}  // namespace vyrserial

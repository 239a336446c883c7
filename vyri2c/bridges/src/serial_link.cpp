/*
 * Opens a serial link by port name through openers kept in one process-wide table. register_link
 * sets or replaces the opener for one name, set_serial_port_opener the one for all other names,
 * and open_link picks between them. Each of the three takes the table's mutex, so they may run on
 * different threads.
 */
#include "vyri2c/bridges/serial_link.hpp"

#include <map>
#include <mutex>
#include <utility>

#include "vyri2c/core/errors.hpp"

namespace vyri2c {

namespace {

// The simulated kit registers itself from its own library while the GUI may already list ports.
struct LinkOpeners {
    std::mutex mutex;
    std::map<std::string, LinkOpener> by_name;
    LinkOpener serial_port;
};

LinkOpeners& link_openers() {
    // Built on first use, so an opener registered during static initialisation finds the table
    // ready.
    static LinkOpeners openers;
    return openers;
}

}  // namespace

std::string port_device_path(const std::string& port_name) {
#if defined(_WIN32)
    return port_name;
#elif defined(__unix__) || defined(__APPLE__)
    return "/dev/" + port_name;
#else
    (void)port_name;
    throw SerialError("Unknown OS");
#endif
}

void register_link(const std::string& port_name, LinkOpener opener) {
    auto& openers = link_openers();
    const std::lock_guard lock(openers.mutex);
    openers.by_name[port_name] = std::move(opener);
}

void set_serial_port_opener(LinkOpener opener) {
    auto& openers = link_openers();
    const std::lock_guard lock(openers.mutex);
    openers.serial_port = std::move(opener);
}

std::unique_ptr<SerialLink> open_link(const std::string& port_name) {
    // The opener is copied under the lock but called after its release, so a slow port holds up no
    // other thread, and an opener may itself call register_link without a deadlock.
    LinkOpener opener;
    bool registered = false;
    {
        auto& openers = link_openers();
        const std::lock_guard lock(openers.mutex);
        const auto found = openers.by_name.find(port_name);
        registered = found != openers.by_name.end();
        opener = registered ? found->second : openers.serial_port;
    }
    if (!opener) throw SerialError("could not open port " + port_name + ": no serial port support installed");
    const std::string target = registered ? port_name : port_device_path(port_name);
    auto link = opener(target);
    if (!link) throw SerialError("could not open port " + target);
    return link;
}

}  // namespace vyri2c

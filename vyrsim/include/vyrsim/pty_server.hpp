// Serves a simulated kit on a pseudo-terminal, so that the real serial code path can reach it.
#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "vyri2c/core/clock.hpp"
#include "vyrsim/kit.hpp"

namespace vyrsim {

class PtyServer {
public:
    // Opens a pseudo-terminal in raw mode; SerialError when the system gives none.
    explicit PtyServer(Kit& kit);
    ~PtyServer();
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;

    // The port name that the bridge layer opens under /dev, such as "pts/5".
    const std::string& port_name() const { return port_name_; }

    // Serves until stop is set or the kit is unplugged; unplugging hangs the terminal up.
    // unplug_at, a host time, unplugs the kit then.
    void serve(const std::atomic<bool>& stop, std::optional<vyri2c::Nanos> unplug_at = std::nullopt);

private:
    void hang_up();

    Kit& kit_;
    int master_ = -1;
    // Held open so that the terminal survives the host closing and reopening its port.
    int slave_ = -1;
    std::string port_name_;
};

}  // namespace vyrsim

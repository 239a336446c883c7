/*
 * Opens the bridge that a Kit's options ask for and owns it until close. The constructor refuses
 * options that do not fit together, adds the simulated kit to the port catalogue with the clock
 * that goes with it, then opens either a serial bridge or another kind. A monitoring run registers
 * its ending through begin_run, and close calls that ending while the bridge is still there to
 * use.
 */
#include "kit_connection.hpp"

#include <fmt/format.h>

#include "bridge_options.hpp"
#include "qt_application.hpp"
#include "register_assignments.hpp"
#include "vyri2c/chips/vyr58641b.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyrserial/ports.hpp"
#include "vyrsim/kit.hpp"
#include "vyrsim/sim_link.hpp"

namespace vyrpy {

namespace {

// An absent port compares unequal to the name, so bridges without a port count as not simulated.
bool simulated(const KitOptions& options) { return options.port == vyrsim::SIM_PORT_NAME; }

// Options that another bridge or a real kit would ignore without a word are refused.
void check_options(const KitOptions& o) {
    if (o.bridge != "sc18im704" && o.bridge != "rpi" && o.bridge != "ad2")
        throw vyri2c::UsageError("bridge must be sc18im704, rpi or ad2, not '" + o.bridge + "'");
    if (o.bridge == "sc18im704" && !o.port) throw vyri2c::UsageError("a port is required with the sc18im704 bridge");
    if (o.bridge != "sc18im704" && o.port) throw vyri2c::UsageError("a port applies only to the sc18im704 bridge");
    if (o.bus && o.bridge != "rpi") throw vyri2c::UsageError("bus applies only to the rpi bridge");
    if (o.bus && *o.bus < 0) throw vyri2c::UsageError(fmt::format("bus: {} is not a bus number (0 or more)", *o.bus));
    if (o.psu && o.bridge != "ad2") throw vyri2c::UsageError("psu applies only to the ad2 bridge");
    // Written as a negated range so that nan is refused too: it fails both comparisons, while 0.5
    // and 5.0 themselves pass.
    if (o.psu && !(*o.psu >= 0.5 && *o.psu <= 5.0))
        throw vyri2c::UsageError(fmt::format("psu: {} is not a number from 0.5 to 5.0", *o.psu));
    if (o.clock != "real" && o.clock != "virtual")
        throw vyri2c::UsageError("clock must be 'real' or 'virtual', not '" + o.clock + "'");
    // The checks below are for real kits; the ones above hold for SIM as well.
    if (simulated(o)) return;
    if (o.clock == "virtual") throw vyri2c::UsageError("clock='virtual' applies only to the simulated kit SIM");
    if (o.steady) throw vyri2c::UsageError("steady applies only to the simulated kit SIM");
    if (o.stuck_register) throw vyri2c::UsageError("stuck_register applies only to the simulated kit SIM");
}

// By name or address, as `vyrctl set` takes a register.
std::uint8_t register_address(const std::string& name_or_address) {
    // The parser wants a register and a value, so "0" fills the second place; the address alone is
    // used and nothing is written.
    const auto assignments = vyrctl::register_assignments({name_or_address, "0"}, vyri2c::VYR58641B::get().REG());
    return static_cast<std::uint8_t>(assignments.front().reg.address);
}

}  // namespace

KitConnection::KitConnection(const KitOptions& options) : options_(options) {
    check_options(options_);
    auto ports = vyrserial::port_catalogue();
    if (simulated(options_) && options_.clock == "virtual") {
        // The kit of this connection alone, fresh, on the clock that paces its runs.
        clock_ = std::make_shared<vyri2c::VirtualClock>();
        vyrsim::KitOptions kit;
        kit.model.steady = options_.steady;
        if (options_.stuck_register) kit.faults.stuck_register = register_address(*options_.stuck_register);
        // The kit gets the same clock object as this connection, so simulated time and the time of
        // its runs move together.
        vyrsim::add_simulated_kit(ports, std::make_shared<vyrsim::Kit>(clock_, std::move(kit)));
    } else {
        // The kit that vyrctl and the window share, as they list it.
        clock_ = vyri2c::real_clock();
        vyrsim::SimulatedKitOptions kit;
        kit.kit.model.steady = options_.steady;
        if (options_.stuck_register) kit.kit.faults.stuck_register = register_address(*options_.stuck_register);
        vyrsim::add_simulated_kit(ports, std::move(kit));
    }
    if (options_.bridge != "sc18im704") {
        vyrctl::BridgeOptions bridge{options_.bridge, {}, options_.bus.value_or(1), options_.psu};
        bridge_ = vyrctl::open_bridge(bridge, ports);
        return;
    }
    if (!simulated(options_)) ensure_qt_application();
    // check_options has made sure that this bridge comes with a port, so the dereference holds.
    auto serial = vyrctl::open_serial_bridge(*options_.port, ports);
    // A plain pointer to the object that bridge_ owns from the next line on; it has to be taken
    // before the move and cleared whenever bridge_ is reset.
    serial_ = serial.get();
    bridge_ = std::move(serial);
}

vyri2c::I2cDriver& KitConnection::bridge() {
    if (!bridge_) throw vyri2c::UsageError("the kit is closed: open it again with Kit.open");
    return *bridge_;
}

vyri2c::SC18IM704PWJ& KitConnection::serial_bridge(const std::string& what) {
    // Called for its check: a closed kit is reported as closed, not as having the wrong bridge.
    bridge();
    if (!serial_)
        throw vyri2c::UsageError(what +
                                 " works with the sc18im704 bridge only: the chip's interrupt line is read through "
                                 "its GPIO");
    return *serial_;
}

void KitConnection::close() {
    // Emptied before the call, so the ending runs once even if it calls end_run itself; a second
    // close finds nothing to do.
    const auto end_run = std::exchange(end_active_run_, nullptr);
    try {
        if (end_run) end_run();
    } catch (...) {
        // A failed ending still closes the port, and the failure then goes on to the caller.
        serial_ = nullptr;
        bridge_.reset();
        throw;
    }
    serial_ = nullptr;
    bridge_.reset();
}

void KitConnection::begin_run(std::function<void()> end) {
    // One run at a time: a second is refused until end_run or close has cleared the first.
    if (end_active_run_) throw vyri2c::UsageError("the kit is already monitoring: close that run first");
    end_active_run_ = std::move(end);
}

void KitConnection::end_run() { end_active_run_ = nullptr; }

}  // namespace vyrpy

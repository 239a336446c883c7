/*
 * Connects the host library's serial link interface to a simulated kit in the same process, and
 * registers that kit as a port. Opening a link checks that the kit is plugged in and, given a
 * state file, takes a hold on it. Reads, writes and discards then first confirm that the kit has
 * not been unplugged since, and pass through the link's own SerialLine, whose timing runs on the
 * kit's clock.
 */
#include "vyrsim/sim_link.hpp"

#include <utility>

#include "vyri2c/bridges/connection_failure.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyrsim {

namespace {

vyri2c::PortInfo sim_port_entry() { return {SIM_PORT_NAME, std::nullopt, std::nullopt, "Simulated evaluation kit"}; }

}  // namespace

SimLink::SimLink(std::shared_ptr<Kit> kit, std::optional<KitStateFile> state_file)
    : kit_(std::move(kit)), line_(*kit_), opened_after_unplugs_(kit_->unplug_count()) {
    if (kit_->faults().unplugged)
        throw vyri2c::SerialPortError(std::string("could not open port ") + SIM_PORT_NAME +
                                          ": the simulated kit is unplugged",
                                      vyri2c::no_such_port(SIM_PORT_NAME));
    if (!state_file) return;
    try {
        // A file error costs only persistence: it is reported and the link still opens. An empty
        // hold without an exception means that someone else has the kit, and that does refuse the
        // opening.
        hold_ = KitStateHold::take(*kit_, state_file->path(), state_file->warn);
    } catch (const vyri2c::FileError& e) {
        state_file->warn(std::string("the simulated kit cannot keep its state (") + e.what() +
                         "); it forgets it when this program ends");
        return;
    }
    if (!hold_)
        throw vyri2c::SerialPortError(std::string("could not open port ") + SIM_PORT_NAME +
                                          ": another connection has the simulated kit",
                                      vyri2c::port_busy(SIM_PORT_NAME), false);
}

void SimLink::check_plugged() const {
    // Comparing counts also catches a kit that was unplugged and plugged back in between two
    // calls; such a link stays dead and has to be reopened.
    if (kit_->faults().unplugged || kit_->unplug_count() != opened_after_unplugs_)
        throw vyri2c::SerialPortError(std::string("port ") + SIM_PORT_NAME +
                                          " is gone: the simulated kit was unplugged",
                                      vyri2c::port_lost(SIM_PORT_NAME));
}

void SimLink::write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds) {
    check_plugged();
    line_.send(bytes);
}

void SimLink::discard_input() {
    check_plugged();
    // Replies still on their way stay queued and can be read later.
    line_.drop_arrived();
}

std::optional<std::uint8_t> SimLink::read_byte(std::chrono::milliseconds timeout) {
    check_plugged();
    vyri2c::Clock& clock = kit_->clock();
    const vyri2c::Nanos deadline = clock.now() + timeout;
    const auto next = line_.next();
    // With a 5 ms timeout, a byte due in 3 ms is returned after 3 ms; one due in 8 ms stays queued
    // and the call gives up after 5 ms. A byte due exactly at the deadline counts.
    if (next && next->at <= deadline) {
        clock.sleep_until(next->at);
        line_.pop();
        return next->byte;
    }
    clock.sleep_until(deadline);
    return std::nullopt;
}

void add_simulated_kit(vyri2c::PortCatalogue& ports, std::shared_ptr<Kit> kit) {
    vyri2c::require(kit != nullptr, "the simulated port needs a kit");
    ports.add_link(sim_port_entry(),
                   [kit]() -> std::unique_ptr<vyri2c::SerialLink> { return std::make_unique<SimLink>(kit); });
}

std::shared_ptr<Kit> add_simulated_kit(vyri2c::PortCatalogue& ports, SimulatedKitOptions options) {
    auto kit = std::make_shared<Kit>(vyri2c::real_clock(), std::move(options.kit));
    // The factory shares ownership of the kit, so its state survives closing and reopening the
    // port. Each opening copies the state file settings and tries for the hold anew.
    ports.add_link(sim_port_entry(),
                   [kit, state_file = std::move(options.state_file)]() -> std::unique_ptr<vyri2c::SerialLink> {
                       return std::make_unique<SimLink>(kit, state_file);
                   });
    return kit;
}

}  // namespace vyrsim

// The in-process serial link to a simulated kit, and its entry "SIM" in a port catalogue.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "vyri2c/bridges/port_catalogue.hpp"
#include "vyri2c/bridges/serial_link.hpp"
#include "vyrsim/kit.hpp"
#include "vyrsim/kit_state_file.hpp"
#include "vyrsim/serial_line.hpp"

namespace vyrsim {

inline constexpr const char* SIM_PORT_NAME = "SIM";

class SimLink final : public vyri2c::SerialLink {
public:
    // SerialError when the kit is unplugged. With a state file, the link holds the kit while it is
    // open (see KitStateHold): SerialPortError with the busy cause while another link, in this
    // program or another, has it. When the file's folder cannot be used, the kit goes on without
    // it, with a warning.
    explicit SimLink(std::shared_ptr<Kit> kit, std::optional<KitStateFile> state_file = std::nullopt);

    // The simulated line takes every byte at once, so the time-out never runs out.
    void write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) override;
    // Waits on the kit's clock: a virtual clock jumps over the time-out instead of sleeping.
    std::optional<std::uint8_t> read_byte(std::chrono::milliseconds timeout) override;
    void discard_input() override;

private:
    void check_plugged() const;

    std::shared_ptr<Kit> kit_;
    SerialLine line_;
    std::uint64_t opened_after_unplugs_;
    // Last, so that the state is saved before anything else of the link goes.
    std::unique_ptr<KitStateHold> hold_;
};

// Lists "SIM" in the catalogue: every link opened on that name talks to the given kit, which keeps
// its registers between the connections of this program (tests pass a kit on a virtual clock).
void add_simulated_kit(vyri2c::PortCatalogue& ports, std::shared_ptr<Kit> kit);

struct SimulatedKitOptions {
    KitOptions kit;
    // By default the kit stays powered between programs: vyrctl commands and the window's
    // --simulate all meet the one kit whose state is in kit_state_path(), and a connection open in
    // one makes it busy for the others. Nothing: a kit of this program alone, fresh at its start.
    std::optional<KitStateFile> state_file = KitStateFile{};
};

// The entry point of programs that offer the simulated kit: lists "SIM" with a new kit on the
// real clock, which is returned.
std::shared_ptr<Kit> add_simulated_kit(vyri2c::PortCatalogue& ports, SimulatedKitOptions options = {});

}  // namespace vyrsim

// The simulated evaluation kit: the bridge and the chip on its I2C bus, on one clock, with faults.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "vyrsim/bridge.hpp"
#include "vyrsim/chip.hpp"
#include "vyri2c/core/clock.hpp"
#include "vyrsim/faults.hpp"
#include "vyrsim/model_params.hpp"
#include "vyrsim/random.hpp"

namespace vyrsim {

struct KitOptions {
    std::uint64_t seed = 1;
    // Model seconds per host second, for accelerated runs.
    double speed = 1.0;
    // Each byte takes 10 / 9600 s on the serial line, as at 9600 baud 8N1.
    bool line_rate = false;
    // The model only moves when the kit is used. A kit idle for longer than this much model time
    // restarts its model from the present instead of working through every millisecond it missed
    // (about a second per idle hour), as a real kit would simply have kept running. Nothing: it
    // always catches up in full, for tests that fast-forward a virtual clock.
    std::optional<std::chrono::milliseconds> max_catch_up = std::chrono::seconds(5);
    Faults faults;
    ModelParams model;
};

// What the kit keeps while it stays powered between the programs that use it.
struct KitState {
    ChipState chip;
    BridgeState bridge;

    bool operator==(const KitState&) const = default;
};

// Used from one thread at a time.
class Kit {
public:
    // ValueError for a speed that is not positive or faults out of range.
    Kit(std::shared_ptr<vyri2c::Clock> clock, KitOptions options = {});
    Kit(const Kit&) = delete;
    Kit& operator=(const Kit&) = delete;

    vyri2c::Clock& clock() { return *clock_; }
    const KitOptions& options() const { return options_; }

    // Bytes that reach the bridge now; returns what the bridge sends back, faults applied.
    std::vector<std::uint8_t> receive(std::span<const std::uint8_t> bytes);

    const Faults& faults() const { return options_.faults; }
    void set_faults(const Faults& faults);
    // How often the kit was unplugged: a link opened before the last unplug stays dead.
    std::uint64_t unplug_count() const { return unplug_count_; }

    // The chip, run up to the current time, or restarted there after a long idle time.
    Chip& chip();
    const Bridge& bridge() const { return bridge_; }
    void set_frame_observer(Bridge::FrameObserver observer);

    // Model milliseconds since power-on at a host time.
    std::int64_t model_tick(vyri2c::Nanos host_time) const;

    // The state now, the chip run up to the present.
    KitState state();
    // Continues from a state that was left idle for the given host time: the model goes on from
    // the state's time as if the kit had been idle that long (bounded by max_catch_up as usual).
    void restore(const KitState& state, vyri2c::Nanos idle);
    // Switches the kit off and on: reset registers, model time 0 now.
    void power_up();

private:
    // The bus with the chip's faults: absent, a stuck register, corrupted chip bytes.
    class Bus final : public I2cBus {
    public:
        Bus(Chip& chip, const Faults& faults, std::uint64_t seed);
        bool start(std::uint8_t address_byte) override;
        bool write(std::uint8_t byte) override;
        std::uint8_t read() override;

    private:
        Chip& chip_;
        const Faults& faults_;
        Random corruption_;
    };

    // Model milliseconds in a host time, without the origin.
    std::int64_t model_ms(vyri2c::Nanos host_time) const;

    std::shared_ptr<vyri2c::Clock> clock_;
    KitOptions options_;
    Chip chip_;
    Bus bus_;
    Bridge bridge_;
    Random corruption_;
    // Model time at host time 0: moved by power_up() and restore().
    std::int64_t tick_origin_ = 0;
    std::uint64_t unplug_count_ = 0;
};

}  // namespace vyrsim

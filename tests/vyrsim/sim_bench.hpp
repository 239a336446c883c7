// A simulated kit on a virtual clock with the tool's bridge driver on it.
#pragma once

#include <chrono>
#include <memory>
#include <string_view>
#include <vector>

#include "vyri2c/registry/operations.hpp"
#include "vyri2c/bridges/sc18im704pwj.hpp"
#include "vyri2c/chips/vyr58641b.hpp"
#include "vyrsim/kit.hpp"
#include "vyrsim/sim_link.hpp"

inline int addr(std::string_view name) { return vyri2c::VYR58641B::get().REG()[name].address; }

// An encoder's register value, by the chip model's documented name.
inline int encode(std::string_view setter, const vyri2c::List& args) {
    return static_cast<int>(vyri2c::invoke(setter, args).as_int());
}

// [IRQEN0, IRQEN1] enabling the named interrupts.
inline std::vector<int> irq_enables(const vyri2c::List& names) {
    const auto regs = vyri2c::invoke("IRQENx_setter", {vyri2c::Value(names)}).as_list();
    return {int(regs[0].as_int()), int(regs[1].as_int())};
}

// Tests fast-forward the virtual clock over long stretches of model time and expect the model to
// have worked through all of it, unless they ask for the bound on idle time.
enum class IdleTime { CAUGHT_UP, BOUNDED };

inline vyrsim::KitOptions with_idle_time(vyrsim::KitOptions options, IdleTime idle) {
    if (idle == IdleTime::CAUGHT_UP) options.max_catch_up.reset();
    return options;
}

struct SimBench {
    explicit SimBench(vyrsim::KitOptions options = {}, IdleTime idle = IdleTime::CAUGHT_UP)
        : clock(std::make_shared<vyri2c::VirtualClock>()),
          kit(std::make_shared<vyrsim::Kit>(clock, with_idle_time(std::move(options), idle))),
          bridge(vyri2c::VYR58641B::get().I2C_ADDR(), std::make_unique<vyrsim::SimLink>(kit)) {}

    void advance_ms(long ms) { clock->advance(std::chrono::milliseconds(ms)); }
    // Reads take the driver's quiet time on the clock, so schedules are kept in clock time.
    void advance_to(vyri2c::Nanos time) {
        if (time > clock->now()) clock->advance(time - clock->now());
    }
    bool interrupt() { return (bridge.read_gpio_port() & 1) != 0; }
    int read(std::string_view name) { return bridge.read_register(addr(name)); }
    void write(std::string_view name, int value) { bridge.write_register(addr(name), value); }

    // Both sources in MPPT with period 233 ms, so that the window bit alone picks the window.
    void slow_mppt() {
        const auto regu = vyri2c::invoke("SRCxREGUx_MPPT_setter", {35, 233, 1.8}).as_list();
        for (const char* src : {"SRC1REGU0", "SRC2REGU0"})
            bridge.write_n_registers(addr(src), {int(regu[0].as_int()), int(regu[1].as_int())});
    }

    // The monitor on all channels with only the end-of-window interrupt, then loaded.
    void start_monitor(const char* mode = "power", int window = 233, int apm_count = 1) {
        write("APM", encode("APM_setter", {true, true, true, true, mode, window}));
        write("APMACC", encode("APMACC_setter", {apm_count}));
        bridge.write_n_registers(addr("IRQEN0"), irq_enables({"APMDONE"}));
        write("CTRL", 1);
    }

    std::shared_ptr<vyri2c::VirtualClock> clock;
    std::shared_ptr<vyrsim::Kit> kit;
    vyri2c::SC18IM704PWJ bridge;
};

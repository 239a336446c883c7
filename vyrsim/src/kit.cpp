/*
 * Joins the bridge, the bus and the chip into one kit and maps host time to model ticks. receive
 * first brings the chip up to the present through chip(), then hands the bytes to bridge_, which
 * talks to the chip over bus_. Faults act in two places: on the bus between bridge and chip, and
 * on the finished reply to the host.
 */
#include "vyrsim/kit.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "vyri2c/core/errors.hpp"
#include "vyri2c/chips/vyr58641b.hpp"

namespace vyrsim {

namespace {

void check_faults(const Faults& f) {
    // A NaN fails both comparisons and is refused as well.
    const auto share = [](double p) { return p >= 0.0 && p <= 1.0; };
    if (!share(f.corrupt_probability) || !share(f.corrupt_chip_probability))
        throw vyri2c::ValueError("the share of corrupted bytes must lie between 0 and 1");
    if (f.late.count() < 0) throw vyri2c::ValueError("a reply cannot come early");
}

void check_options(const KitOptions& o) {
    // Written as a negation so that NaN is refused too.
    if (!(o.speed > 0.0) || !std::isfinite(o.speed))
        throw vyri2c::ValueError("the speed factor must be a positive number");
    if (o.max_catch_up && o.max_catch_up->count() < 0)
        throw vyri2c::ValueError("the catch-up bound cannot be negative");
    check_faults(o.faults);
}

// Corruption draws from its own streams so that it does not shift the physical model, and the
// chip's bytes from another so that switching one corruption does not change the other's bytes.
constexpr std::uint64_t CORRUPTION_STREAM = 0xC0BB;
constexpr std::uint64_t CHIP_CORRUPTION_STREAM = 0xC0BC;

std::uint8_t flip_bits(std::uint8_t byte, Random& random) {
    // The mask runs from 1 to 255 and is never 0, so a corrupted byte always differs from the
    // original.
    return static_cast<std::uint8_t>(byte ^ (1 + random.next() % 255));
}

}  // namespace

Kit::Bus::Bus(Chip& chip, const Faults& faults, std::uint64_t seed)
    : chip_(chip), faults_(faults), corruption_(mix64(seed ^ CHIP_CORRUPTION_STREAM)) {}

bool Kit::Bus::start(std::uint8_t address_byte) {
    if (faults_.chip_absent || (address_byte >> 1) != vyri2c::VYR58641B::get().I2C_ADDR()) return false;
    // The low bit is the direction. Only a write start makes the chip expect a register address; a
    // read carries on from the current pointer.
    if ((address_byte & 1) == 0) chip_.start_write();
    return true;
}

bool Kit::Bus::write(std::uint8_t byte) {
    return !faults_.chip_absent && chip_.write(byte, faults_.stuck_register);
}

std::uint8_t Kit::Bus::read() {
    const std::uint8_t byte = chip_.read();
    return corruption_.next_uniform() < faults_.corrupt_chip_probability ? flip_bits(byte, corruption_) : byte;
}

Kit::Kit(std::shared_ptr<vyri2c::Clock> clock, KitOptions options)
    : clock_(std::move(clock)),
      options_(std::move(options)),
      chip_(options_.model, options_.seed),
      bus_(chip_, options_.faults, options_.seed),
      // The board drives GPIO0 with the chip's interrupt output and pulls the other lines up.
      bridge_(bus_, [this] { return static_cast<std::uint8_t>(0xFE | (chip_.interrupt_line() ? 1 : 0)); }),
      corruption_(mix64(options_.seed ^ CORRUPTION_STREAM)) {
    check_options(options_);
    if (options_.faults.unplugged) unplug_count_ = 1;
}

void Kit::set_faults(const Faults& faults) {
    check_faults(faults);
    // Counts changes from plugged to unplugged, so setting the same fault again does not count
    // twice.
    if (faults.unplugged && !options_.faults.unplugged) ++unplug_count_;
    options_.faults = faults;
}

std::int64_t Kit::model_tick(vyri2c::Nanos host_time) const {
    return tick_origin_ + model_ms(host_time);
}

std::int64_t Kit::model_ms(vyri2c::Nanos host_time) const {
    // 2,500,000 ns at speed 2 gives 5 ms.
    return static_cast<std::int64_t>(std::floor(static_cast<double>(host_time.count()) * options_.speed / 1e6));
}

KitState Kit::state() {
    return {chip().state(), bridge_.state()};
}

void Kit::restore(const KitState& state, vyri2c::Nanos idle) {
    chip_.restore(state.chip);
    bridge_.restore(state.bridge);
    // Sets the origin so that the kit has aged by the idle time. At speed 1, a saved tick of 5000,
    // 2000 ms idle and a clock at 300 ms give an origin of 6700, so the present is tick 7000. A
    // negative idle time, as after the system clock was set back, counts as zero.
    tick_origin_ = state.chip.tick + model_ms(std::max(idle, vyri2c::Nanos{0})) - model_ms(clock_->now());
}

void Kit::power_up() {
    // Assigned in place, because bus_ and the interrupt callback go on using this same object.
    chip_ = Chip(options_.model, options_.seed);
    bridge_.restore(BridgeState{});
    tick_origin_ = -model_ms(clock_->now());
}

Chip& Kit::chip() {
    const std::int64_t now = model_tick(clock_->now());
    // A backlog above the bound, counted in model milliseconds, is jumped over instead of being
    // stepped through tick by tick.
    if (options_.max_catch_up && now - chip_.tick() > options_.max_catch_up->count()) chip_.restart_at(now);
    chip_.advance_to(now);
    return chip_;
}

void Kit::set_frame_observer(Bridge::FrameObserver observer) {
    bridge_.set_frame_observer(std::move(observer));
}

std::vector<std::uint8_t> Kit::receive(std::span<const std::uint8_t> bytes) {
    chip();
    std::vector<std::uint8_t> reply;
    for (std::uint8_t b : bytes) bridge_.receive(b, reply);
    // The bridge has already acted on the bytes, so a mute kit still carries out commands and
    // loses just the reply.
    if (options_.faults.mute) return {};
    for (auto& b : reply)
        if (corruption_.next_uniform() < options_.faults.corrupt_probability) b = flip_bits(b, corruption_);
    return reply;
}

}  // namespace vyrsim

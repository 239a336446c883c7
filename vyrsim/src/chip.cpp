/*
 * Emulates a chip's register file on top of a physical model that runs in steps of one
 * millisecond. Bytes from the bus reach regs_ through write and read, while advance_to steps
 * model_ and monitor_ and puts their results into the flag, status and data registers. The model
 * works from config_, which is decoded when the configuration is loaded, so a changed setting has
 * no effect until then. Whatever changes config_ or jumps in time must configure both model_ and
 * monitor_ with the current tick_ and then refresh the source codes.
 */
#include "vyrsim/chip.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "vyri2c/chips/vyr58641b.hpp"

namespace vyrsim {

namespace {

struct Addresses {
    int version, ctrl, irqflg0, irqflg1, status0, status1, apm_block, temp, sto, src1, src2;
};

// The names are looked up once, on the first call, because the addresses are needed for each byte
// and each tick.
const Addresses& addresses() {
    static const Addresses a = [] {
        const auto& r = vyri2c::VYR58641B::get().REG();
        return Addresses{r["VERSION"], r["CTRL"], r["IRQFLG0"], r["IRQFLG1"], r["STATUS0"],
                         r["STATUS1"], r["APM0SRC1"], r["TEMP"], r["STO"], r["SRC1"], r["SRC2"]};
    }();
    return a;
}

// The codes the chip reports a source voltage with, and their voltages, from the register map
// (not from the library's decoder, which the emulator is there to check). Codes 58 to 103, 122 to
// 158 and from 186 on are never reported.
const std::vector<std::pair<int, double>>& source_codes() {
    static const auto codes = [] {
        std::vector<std::pair<int, double>> list;
        const auto add = [&list](int first, int last, auto volts) {
            for (int code = first; code <= last; ++code) list.emplace_back(code, volts(code));
        };
        add(0, 6, [](int) { return 0.113; });
        add(7, 12, [](int c) { return 0.128 + 0.015 * (c - 7); });
        add(13, 57, [](int c) { return 0.135 + 0.030 * (c - 13); });
        // This range overlaps its neighbours: code 57 stands for 1.455 V, but code 104 for 1.410
        // V. The voltages therefore do not rise steadily along the list, and a binary search would
        // fail.
        add(104, 121, [](int c) { return 1.5 * (2 * c - 145) / 67.0; });
        add(159, 185, [](int c) { return 0.5 * (2 * c - 273) / 11.0; });
        return list;
    }();
    return codes;
}

std::uint8_t source_code(double volts) {
    const auto& codes = source_codes();
    const auto nearest = std::min_element(codes.begin(), codes.end(), [volts](auto& a, auto& b) {
        return std::abs(a.second - volts) < std::abs(b.second - volts);
    });
    return static_cast<std::uint8_t>(nearest->first);
}

constexpr double STO_FULL_SCALE_V = 4.8;
constexpr std::uint8_t I2CRDY_FLAG = 0x01;
constexpr std::uint8_t STODONE_FLAG = 0x10;
constexpr std::uint8_t TEMPDONE_FLAG = 0x20;
constexpr std::uint8_t APMDONE_FLAG = 0x40;
constexpr std::uint8_t APMERR_FLAG = 0x80;

}  // namespace

Chip::Chip(const ModelParams& params, std::uint64_t seed)
    : p_(params), model_(params, seed), monitor_(params) {
    for (const auto& r : vyri2c::VYR58641B::get().REG().get_register_list()) {
        const auto a = static_cast<std::size_t>(r.address);
        regs_[a] = static_cast<std::uint8_t>(r.default_value);
        mapped_[a] = true;
        writable_[a] = r.writable();
    }
    const auto& a = addresses();
    reg(a.version) = static_cast<std::uint8_t>(p_.silicon_version);
    reg(a.irqflg0) = I2CRDY_FLAG;
    load_configuration();
    measure();
}

// The first byte after a write start sets the register pointer, and later bytes are stored there
// one after another. False means not acknowledged, and the pointer then stays. A read-only or
// stuck register acknowledges the byte but keeps its value.
bool Chip::write(std::uint8_t byte, std::optional<std::uint8_t> stuck) {
    if (expect_address_) {
        pointer_ = byte;
        expect_address_ = false;
        return true;
    }
    if (!mapped_[pointer_]) return false;
    if (writable_[pointer_] && pointer_ != stuck) {
        regs_[pointer_] = byte;
        // The byte is stored before loading, so the copy in loaded_ holds the 1 in CTRL too. Other
        // values are stored without loading.
        if (pointer_ == addresses().ctrl && byte == 1) load_configuration();
    }
    ++pointer_;
    return true;
}

std::uint8_t Chip::read() {
    const std::uint8_t value = regs_[pointer_];
    // Reading a flag register clears it, which can also drop the interrupt line, since that is
    // worked out from these registers.
    if (pointer_ == addresses().irqflg0 || pointer_ == addresses().irqflg1) regs_[pointer_] = 0;
    ++pointer_;
    return value;
}

bool Chip::interrupt_line() const {
    const auto& a = addresses();
    // The enable masks come from config_, so a write to them counts only after the next load. The
    // line stays up until the enabled flags are read.
    return ((peek(a.irqflg0) & config_.irqen0) | (peek(a.irqflg1) & config_.irqen1)) != 0;
}

void Chip::load_configuration() {
    // Kept apart from regs_ because later writes may change registers without loading them;
    // restore needs the bytes that are really in force.
    loaded_ = regs_;
    config_ = decode_config(regs_);
    model_.configure(config_, tick_);
    monitor_.configure(config_, tick_);
    update_source_codes();
}

void Chip::advance_to(std::int64_t tick) {
    while (tick_ < tick) {
        const TickFlows flows = model_.step(tick_);
        reg(addresses().irqflg1) |= flows.mppt_flags;
        const auto result = monitor_.add(flows, tick_);
        // The model and the monitor both see the tick that is being worked through. Counting comes
        // before measuring, so with a period of 1000 the step from 999 to 1000 ends with a
        // measurement at 1000.
        ++tick_;
        if (result) post(*result);
        if (flows.mppt_flags) update_source_codes();
        if (tick_ % p_.measurement_period_ms == 0) measure();
    }
}

// Jumps to a later tick without stepping through those between, then measures so that the
// registers match the new time. A tick that is not ahead changes nothing.
void Chip::restart_at(std::int64_t tick) {
    if (tick <= tick_) return;
    tick_ = tick;
    model_.configure(config_, tick_);
    monitor_.configure(config_, tick_);
    update_source_codes();
    measure();
}

ChipState Chip::state() const {
    return {regs_, loaded_, pointer_, tick_, model_.storage_v(), model_.overcharged()};
}

void Chip::restore(const ChipState& state) {
    regs_ = state.registers;
    loaded_ = state.loaded;
    pointer_ = state.pointer;
    expect_address_ = false;
    tick_ = state.tick;
    model_.restore_storage(state.storage_v, state.overcharged);
    // Decoded from the loaded bytes, not from regs_, so settings that were written but not loaded
    // stay pending.
    config_ = decode_config(loaded_);
    model_.configure(config_, tick_);
    monitor_.configure(config_, tick_);
    update_source_codes();
    // The restored status registers count as an earlier measurement, so the next one flags what
    // has risen since.
    measured_ = true;
}

void Chip::update_source_codes() {
    const auto& a = addresses();
    reg(a.src1) = source_code(model_.source_target_v(0));
    reg(a.src2) = source_code(model_.source_target_v(1));
}

void Chip::measure() {
    const auto& a = addresses();
    const double v = model_.storage_v();
    const int code = model_.temperature_code(tick_);
    const auto bit = [](bool on, int n) { return on ? 1 << n : 0; };

    const int status0 = bit(v < config_.vovdis_v, 0) | bit(v >= config_.vchrdy_v, 1) |
                        bit(model_.overcharged(), 2) | bit(model_.source_low(0, tick_), 3) |
                        bit(model_.source_low(1, tick_), 4) | bit(model_.charger_connected(tick_), 5);
    // A higher temperature code means colder, hence "greater than" for the cold limits and "less
    // than" for the hot ones.
    const int status1 = bit(code > config_.temp_cold_ch, 0) | bit(code < config_.temp_hot_ch, 1) |
                        bit(code > config_.temp_cold_dis, 2) | bit(code < config_.temp_hot_dis, 3);

    // Flags mark conditions that were off at the last measurement and are on now, so the old
    // status must be compared before it is overwritten below. If status0 goes from 0x02 to 0x06,
    // rose0 is 0x04 and flag bit 3 is set. Without an earlier measurement there is nothing to
    // compare with.
    if (measured_) {
        const int rose0 = status0 & ~peek(a.status0);
        const int rose1 = status1 & ~peek(a.status1);
        const int flags = bit(rose0 & 0x01, 1) | bit(rose0 & 0x02, 2) | bit(rose0 & 0x04, 3) |
                          bit(rose0 & 0x18, 4) | bit(rose1 & 0x03, 5) | bit(rose1 & 0x0C, 6) |
                          bit(rose0 & 0x20, 7);
        reg(a.irqflg0) |= static_cast<std::uint8_t>(flags);
    }
    measured_ = true;
    reg(a.status0) = static_cast<std::uint8_t>(status0);
    reg(a.status1) = static_cast<std::uint8_t>(status1);
    reg(a.temp) = static_cast<std::uint8_t>(code);
    // 3.6 V gives 3.6 * 256 / 4.8 = 192. Full scale would give 256, which does not fit the byte,
    // so it is held at 255.
    reg(a.sto) = static_cast<std::uint8_t>(
        std::clamp(std::lround(v * 256.0 / STO_FULL_SCALE_V), 0L, 255L));
    reg(a.irqflg1) |= STODONE_FLAG | TEMPDONE_FLAG;
}

void Chip::post(const ApmResult& result) {
    const auto& a = addresses();
    std::copy(result.bytes.begin(), result.bytes.end(), regs_.begin() + a.apm_block);
    std::uint8_t& flags = reg(a.irqflg1);
    // The flag is cleared when the register is read, so finding it still set means that the
    // previous result was overwritten before its flag was read.
    if (flags & APMDONE_FLAG) ++apm_results_missed_;
    flags |= APMDONE_FLAG;
    if (result.bytes.back() != 0) flags |= APMERR_FLAG;
    last_result_ = result;
    ++apm_results_;
}

}  // namespace vyrsim

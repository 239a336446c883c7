/*
 * Reaches the chip through a serial-to-I2C bridge: a register access becomes a command frame on
 * the serial link, and the answer comes back as bare data bytes. Nothing in a reply tells which
 * request it belongs to, so needs_alignment_ records that the two may be out of step. request sets
 * it when a reply is short or too long, and check_alignment clears it once a known answer has
 * matched. Frames without a reply go through send, the others through request, and both run that
 * check first when the flag is set.
 */
#include "vyri2c/bridges/sc18im704pwj.hpp"

#include <utility>

#include <fmt/format.h>

#include "vyri2c/bridges/connection_failure.hpp"
#include "vyri2c/core/checked_bytes.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyri2c {

namespace {

// The bridge's I2C status codes.
constexpr int I2C_OK = 0xF0;
constexpr int I2C_NACK_ON_ADDRESS = 0xF1;
constexpr int I2C_NACK_ON_DATA = 0xF2;
constexpr int I2C_TIME_OUT = 0xF8;

}  // namespace

SC18IM704PWJ::SC18IM704PWJ(int address, const PortCatalogue& ports, const std::string& serial_port)
    : SC18IM704PWJ(address, ports.open(serial_port)) {}

SC18IM704PWJ::SC18IM704PWJ(int address, std::unique_ptr<SerialLink> link)
    : I2cDriver(address), serialPort(std::move(link)) {
    require(serialPort != nullptr, "the bridge needs an open serial link");
}

std::vector<int> SC18IM704PWJ::read_n_registers(int reg, int n) {
    // Register address write, repeated START, read of n bytes, STOP: one I2C transaction.
    return request({CST::CMD_S, 2 * i2c_address, 1, reg, CST::CMD_S, 2 * i2c_address + 1, n, CST::CMD_P}, n);
}

// front() is valid because request returns exactly the count asked for or throws.
int SC18IM704PWJ::read_register(int reg) { return read_n_registers(reg, 1).front(); }

// For address 0x51, register 5 and the value 6 the frame is S, 0xA2, 2, 5, 6, P. Doubling the
// 7-bit address leaves its lowest bit 0, which means write; a read adds 1.
void SC18IM704PWJ::write_n_registers(int reg, const std::vector<int>& data) {
    // The count covers the register address byte as well as the data.
    std::vector<int> frame{CST::CMD_S, 2 * i2c_address, static_cast<int>(data.size()) + 1, reg};
    frame.insert(frame.end(), data.begin(), data.end());
    frame.push_back(CST::CMD_P);
    send(frame);
}

void SC18IM704PWJ::write_register(int reg, int data) { write_n_registers(reg, {data}); }

void SC18IM704PWJ::write_bridge_register(int reg, int value) { send({CST::CMD_W, reg, value, CST::CMD_P}); }

int SC18IM704PWJ::read_gpio_port() {
    return request({CST::CMD_I, CST::CMD_P}, 1).front();
}

// Reads two bridge registers with known power-on values to see whether answers still match
// requests. It relies on both still holding those values, so write_bridge_register must not change
// them. The flag is cleared only at the end, so after a throw the next frame repeats the check.
void SC18IM704PWJ::check_alignment() {
    needs_alignment_ = true;
    serialPort->discard_input();
    const auto first = probe({CST::CMD_R, CST::REG_BRG_0, CST::REG_BRG_1, CST::CMD_P},
                             {BRG_0_POWER_ON, BRG_1_POWER_ON});
    if (first == Probe::SILENT)
        throw ReplyError("the bridge does not answer a read of its own registers", bridge_silent(), true);
    if (first == Probe::WRONG) {
        wait_until_quiet();
        serialPort->discard_input();
        // The other order: a late copy of the first probe's answer reads F0 02, not 02 F0.
        const auto second = probe({CST::CMD_R, CST::REG_BRG_1, CST::REG_BRG_0, CST::CMD_P},
                                  {BRG_1_POWER_ON, BRG_0_POWER_ON});
        if (second != Probe::EXPECTED)
            throw ReplyError("the bridge's replies do not match its requests", replies_out_of_step(), false);
    }
    needs_alignment_ = false;
}

SC18IM704PWJ::Probe SC18IM704PWJ::probe(const std::vector<int>& frame, const std::vector<int>& expected) {
    serialPort->write(checked_bytes(frame), WRITE_TIMEOUT);
    auto first = serialPort->read_byte(PROMPT_REPLY_TIME);
    bool wrong = false;
    if (!first) {
        // The rest of the time-out is still waited out, to tell a slow answer from none. A first
        // byte this late makes the probe WRONG even if its value fits, as it may answer an earlier
        // request.
        first = serialPort->read_byte(BRIDGE_REPLY_TIMEOUT - PROMPT_REPLY_TIME);
        if (!first) return Probe::SILENT;
        wrong = true;
    }
    wrong = wrong || *first != expected.front();
    // The loop goes on after a mismatch so that the whole answer is taken off the line.
    for (std::size_t i = 1; i < expected.size(); ++i) {
        const auto byte = serialPort->read_byte(BRIDGE_REPLY_TIMEOUT);
        if (!byte) return Probe::WRONG;
        wrong = wrong || *byte != expected[i];
    }
    if (serialPort->read_byte(QUIET_TIME)) wrong = true;
    return wrong ? Probe::WRONG : Probe::EXPECTED;
}

void SC18IM704PWJ::wait_until_quiet() {
    // Each byte that arrives starts a new SETTLE_TIME, so the loop ends only after a full gap
    // without input.
    while (serialPort->read_byte(SETTLE_TIME)) {
    }
}

// The frame is converted before the link is touched, so a refused value sends nothing. No answer
// is awaited: returning does not show that the chip acknowledged.
void SC18IM704PWJ::send(const std::vector<int>& frame) {
    const auto bytes = checked_bytes(frame);
    if (needs_alignment_) check_alignment();
    serialPort->write(bytes, WRITE_TIMEOUT);
}

std::vector<int> SC18IM704PWJ::request(const std::vector<int>& frame, int n) {
    const auto bytes = checked_bytes(frame);
    if (needs_alignment_) check_alignment();
    // A reply byte that came after an earlier read gave up must not pass for this frame's answer.
    serialPort->discard_input();
    serialPort->write(bytes, WRITE_TIMEOUT);
    std::vector<int> reply;
    reply.reserve(static_cast<std::size_t>(n));
    while (static_cast<int>(reply.size()) < n) {
        // The time-out applies to each byte, not to the reply as a whole.
        const auto byte = serialPort->read_byte(READ_TIMEOUT);
        if (!byte) {
            needs_alignment_ = true;
            const auto message = fmt::format("no reply from the bridge within {} s: {} of {} bytes received",
                                             READ_TIMEOUT.count() / 1000, reply.size(), n);
            auto [cause, about_link] = silence_cause();
            throw ReplyError(message, std::move(cause), about_link);
        }
        reply.push_back(*byte);
    }
    // A surplus byte means the reply may be shifted, so the bytes already read are dropped instead
    // of returned. Every good request pays for this with a wait of QUIET_TIME.
    if (serialPort->read_byte(QUIET_TIME)) {
        needs_alignment_ = true;
        throw ReplyError(fmt::format("more than the {} reply bytes asked for arrived", n), replies_out_of_step(),
                         false);
    }
    return reply;
}

// Asks the bridge for its I2C status after a missing reply, to tell a dead link from trouble on
// the I2C side. It writes to the link directly, since request would run the alignment check first
// and, on silence, call this method again. I2C_OK means the transfer itself succeeded, so the
// reply was lost on its way here.
SC18IM704PWJ::Cause SC18IM704PWJ::silence_cause() {
    serialPort->discard_input();
    serialPort->write(checked_bytes({CST::CMD_R, CST::REG_I2C_STAT, CST::CMD_P}), WRITE_TIMEOUT);
    const auto status = serialPort->read_byte(BRIDGE_REPLY_TIMEOUT);
    if (!status) return {bridge_silent(), true};
    switch (*status) {
        case I2C_NACK_ON_ADDRESS: return {chip_not_acknowledging(i2c_address), false};
        case I2C_NACK_ON_DATA: return {data_not_acknowledged(i2c_address), false};
        case I2C_TIME_OUT: return {i2c_bus_timed_out(i2c_address), false};
        case I2C_OK: return {reply_lost(READ_TIMEOUT), true};
        default: return {replies_out_of_step(), false};
    }
}

}  // namespace vyri2c

/*
 * Turns the bytes of a frame to the bridge into commands, and the commands into log text for the
 * request and later for its reply. parse_bridge_commands cuts the frame up with a Cursor;
 * BridgeRequest keeps the commands, joins their text and adds up how many reply bytes they call
 * for. A reply carries no marks of its own, so its text is made by walking the same commands in
 * order and giving each the number of bytes its reply_length states.
 */
#include "vyri2c/bus_trace/bridge_frames.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "vyri2c/bridges/sc18im704pwj.hpp"
#include "vyri2c/bus_trace/transfer_text.hpp"

namespace vyri2c {

namespace {

using CST = SC18IM704PWJ::CST;
using Kind = BridgeCommand::Kind;

constexpr std::uint8_t I2C_OK = 0xF0;

// Reads front to back without passing the end, where peek and next give nothing and take gives
// false. It holds a view, so the bytes must outlive it.
class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool done() const { return pos_ >= bytes_.size(); }
    std::optional<std::uint8_t> peek() const {
        if (done()) return std::nullopt;
        return bytes_[pos_];
    }
    std::optional<std::uint8_t> next() {
        if (done()) return std::nullopt;
        return bytes_[pos_++];
    }
    // Takes the byte only when it is the one expected.
    bool take(int expected) {
        if (done() || bytes_[pos_] != expected) return false;
        ++pos_;
        return true;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

// The lowest bit of an I2C address byte is the direction: 0xA3 reads, 0xA2 writes.
bool is_read(const BridgeCommand::Transfer& t) { return (t.address_byte & 1) != 0; }

// A frame broken off by a byte that cannot continue it leaves that byte to start the next command,
// as the bridge does.
void parse_i2c(Cursor& in, BridgeCommand& command) {
    // An S straight after a transfer is a repeated START, so one command gathers transfers until
    // something other than S comes.
    while (in.take(CST::CMD_S)) {
        BridgeCommand::Transfer transfer;
        const auto address = in.next();
        const auto count = in.next();
        if (!address || !count) {
            if (address) transfer.address_byte = *address;
            // A transfer without its address or count is still kept, so the log shows that it
            // began.
            command.transfers.push_back(std::move(transfer));
            return;
        }
        transfer.address_byte = *address;
        transfer.count = *count;
        // A read sends no data in the frame: what follows its count is the next S or the P.
        if (!is_read(transfer)) {
            while (static_cast<int>(transfer.data.size()) < transfer.count) {
                const auto byte = in.next();
                // The declared count stays as it was, so that i2c_text can pass on both it and the
                // bytes that came.
                if (!byte) break;
                transfer.data.push_back(*byte);
            }
        }
        command.transfers.push_back(std::move(transfer));
    }
    command.stopped = in.take(CST::CMD_P);
}

// Register and value pairs of W, or register addresses of R, up to the P.
void parse_arguments(Cursor& in, BridgeCommand& command, int per_item) {
    while (!in.done()) {
        // P is looked for where an item begins, so in a W pair a value byte equal to the code of P
        // is data and does not end the command.
        if (in.take(CST::CMD_P)) {
            command.stopped = true;
            return;
        }
        // Input that ends inside a pair leaves an odd number of arguments, which register_writes
        // allows for.
        for (int i = 0; i < per_item; ++i)
            if (const auto byte = in.next()) command.arguments.push_back(*byte);
    }
}

std::string tail(const BridgeCommand& command) { return command.stopped ? " P" : " (unfinished: no P)"; }

// Order and number must match too: std::equal with both ends given is false for lists of different
// length.
bool reads_registers(const BridgeCommand& command, std::initializer_list<std::uint8_t> regs) {
    return command.kind == Kind::READ_REGISTERS && std::equal(command.arguments.begin(), command.arguments.end(),
                                                              regs.begin(), regs.end());
}

bool is_alignment_check(const BridgeCommand& c) {
    return reads_registers(c, {CST::REG_BRG_0, CST::REG_BRG_1}) || reads_registers(c, {CST::REG_BRG_1, CST::REG_BRG_0});
}

bool is_status_read(const BridgeCommand& c) { return reads_registers(c, {CST::REG_I2C_STAT}); }

std::string status_label(std::uint8_t status) {
    switch (status) {
        case I2C_OK: return "OK";
        case 0xF1: return "NACK on address";
        case 0xF2: return "NACK on data";
        case 0xF8: return "bus time-out";
        default: return "unknown code";
    }
}

std::string register_list(const BridgeCommand& command) {
    std::string text;
    for (const auto reg : command.arguments) text += " " + hex_byte(reg);
    return text;
}

std::string register_writes(const BridgeCommand& command) {
    std::string text;
    // Even places hold addresses and odd places values; a last address without its value is shown
    // alone, as in "0x02=0x55 0x03".
    for (std::size_t i = 0; i < command.arguments.size(); i += 2) {
        text += " " + hex_byte(command.arguments[i]);
        if (i + 1 < command.arguments.size()) text += "=" + hex_byte(command.arguments[i + 1]);
    }
    return text;
}

// True when each address, at the even places, is one of the two REG_PORT_CONF registers; a command
// without arguments configures nothing.
bool configures_gpio(const BridgeCommand& command) {
    if (command.arguments.empty()) return false;
    for (std::size_t i = 0; i < command.arguments.size(); i += 2)
        if (command.arguments[i] != CST::REG_PORT_CONF_1 && command.arguments[i] != CST::REG_PORT_CONF_2) return false;
    return true;
}

std::string i2c_text(const RegisterNames& names, const BridgeCommand& command) {
    std::string text;
    for (const auto& transfer : command.transfers) {
        if (!text.empty()) text += " ";
        if (is_read(transfer)) {
            text += read_transfer_text(transfer.address_byte, transfer.count);
            continue;
        }
        text += write_transfer_text(names, transfer.address_byte, transfer.data,
                                    static_cast<std::size_t>(transfer.count));
    }
    return text + tail(command);
}

std::string command_text(const RegisterNames& names, const BridgeCommand& command) {
    switch (command.kind) {
        case Kind::I2C: return i2c_text(names, command);
        case Kind::WRITE_REGISTERS:
            return "W bridge" + register_writes(command) + tail(command) +
                   (configures_gpio(command) ? " (GPIO configuration)" : "");
        case Kind::READ_REGISTERS:
            return "R bridge" + register_list(command) + tail(command) +
                   (is_alignment_check(command) ? " (alignment check)"
                    : is_status_read(command)   ? " (I2C status)"
                                                : "");
        case Kind::READ_GPIO: return "I" + tail(command) + " (GPIO read)";
        case Kind::WRITE_GPIO: return "O" + register_list(command) + tail(command) + " (GPIO write)";
        case Kind::POWER_DOWN: return "Z" + tail(command) + " (power down)";
        case Kind::UNKNOWN: break;
    }
    return "not a command: the bridge ignores it";
}

std::string cut_short(std::size_t got, std::size_t asked) {
    return got < asked ? fmt::format(" (cut short: {} of {})", got, asked) : "";
}

// The reads of one I2C command, each from the register the transfers before it left the chip's
// pointer at.
std::string i2c_reply_text(const RegisterNames& names, const BridgeCommand& command,
                           std::span<const std::uint8_t> reply) {
    // For S 0xA2 W 0x05, S 0xA3 R 3 bytes, the write leaves the pointer at 0x05; the read is shown
    // from there and moves it on to 0x08.
    std::string text;
    std::optional<int> pointer;
    int pointer_slave = -1;
    for (const auto& transfer : command.transfers) {
        // Dropping the direction bit makes 0xA2 and 0xA3 the same slave, 0x51, so a write can set
        // the pointer for the read after it.
        const int slave = transfer.address_byte >> 1;
        if (!is_read(transfer)) {
            if (!transfer.data.empty()) {
                // The first data byte sets the pointer and each value after it moves it on by one:
                // 0x05 with two values ends at 0x07. The mask wraps it from 0xFF to 0x00.
                pointer = (transfer.data.front() + static_cast<int>(transfer.data.size()) - 1) & 0xFF;
                pointer_slave = slave;
            }
            continue;
        }
        // A short reply gives this read what is left, and the reads after it an empty part.
        const auto part = reply.first(std::min(reply.size(), static_cast<std::size_t>(transfer.count)));
        reply = reply.subspan(part.size());
        // A pointer set at one slave says nothing of another, so a read there is shown without a
        // starting register.
        const auto from = pointer_slave == slave ? pointer : std::nullopt;
        if (!text.empty()) text += " ";
        text += read_reply_text(names, transfer.address_byte, from, transfer.count, part);
        if (pointer && pointer_slave == slave) pointer = (*pointer + transfer.count) & 0xFF;
    }
    return text;
}

std::string register_reply_text(const BridgeCommand& command, std::span<const std::uint8_t> reply) {
    std::string text = "R bridge" + register_list(command) + " → " + hex_bytes(reply);
    if (is_alignment_check(command)) {
        // The values stand in the order in which the registers were asked for, as the reply brings
        // them.
        const std::vector<std::uint8_t> expected =
            command.arguments.front() == CST::REG_BRG_0
                ? std::vector<std::uint8_t>{SC18IM704PWJ::BRG_0_POWER_ON, SC18IM704PWJ::BRG_1_POWER_ON}
                : std::vector<std::uint8_t>{SC18IM704PWJ::BRG_1_POWER_ON, SC18IM704PWJ::BRG_0_POWER_ON};
        // A reply that lacks a byte fails here as well, because the lengths differ.
        const bool in_step = std::equal(reply.begin(), reply.end(), expected.begin(), expected.end());
        text += in_step ? " (alignment check)" : " (alignment check: " + hex_bytes(expected) + " expected)";
    } else if (is_status_read(command) && !reply.empty()) {
        text += " (I2C status: " + status_label(reply.front()) + ")";
    }
    return text;
}

std::string gpio_reply_text(std::span<const std::uint8_t> reply) {
    // Caught first, because front() needs at least one byte.
    if (reply.empty()) return "GPIO read → nothing";
    const bool interrupt = (reply.front() & 1) != 0;
    return "GPIO read → " + hex_byte(reply.front()) + (interrupt ? " (GPIO0 high: interrupt request)" : "");
}

}  // namespace

// Without the P no reply is expected, even if reads were parsed. S 0xA2 W 0x05, S 0xA3 R 3 bytes,
// P gives 3: the write adds nothing.
std::size_t BridgeCommand::reply_length() const {
    if (!stopped) return 0;
    switch (kind) {
        case Kind::I2C: {
            std::size_t n = 0;
            for (const auto& transfer : transfers)
                if (is_read(transfer)) n += static_cast<std::size_t>(transfer.count);
            return n;
        }
        case Kind::READ_REGISTERS: return arguments.size();
        case Kind::READ_GPIO: return 1;
        default: return 0;
    }
}

std::vector<BridgeCommand> parse_bridge_commands(std::span<const std::uint8_t> bytes) {
    std::vector<BridgeCommand> commands;
    Cursor in(bytes);
    // Each pass takes at least one byte, so the loop ends on any input.
    while (!in.done()) {
        BridgeCommand command;
        const auto letter = in.peek();
        // The S is just looked at, because parse_i2c takes it itself as the start of its first
        // transfer.
        if (letter == CST::CMD_S) {
            command.kind = Kind::I2C;
            parse_i2c(in, command);
        } else if (in.take(CST::CMD_W)) {
            command.kind = Kind::WRITE_REGISTERS;
            parse_arguments(in, command, 2);
        } else if (in.take(CST::CMD_R)) {
            command.kind = Kind::READ_REGISTERS;
            parse_arguments(in, command, 1);
        } else if (in.take(CST::CMD_I)) {
            command.kind = Kind::READ_GPIO;
            command.stopped = in.take(CST::CMD_P);
        } else if (in.take(CST::CMD_O)) {
            command.kind = Kind::WRITE_GPIO;
            if (const auto value = in.next()) command.arguments.push_back(*value);
            command.stopped = in.take(CST::CMD_P);
        } else if (in.take(CST::CMD_Z)) {
            command.kind = Kind::POWER_DOWN;
            // Two bytes follow Z ahead of the P; they are taken by position, so neither can be
            // mistaken for the P.
            for (int i = 0; i < 2; ++i)
                if (const auto key = in.next()) command.arguments.push_back(*key);
            command.stopped = in.take(CST::CMD_P);
        } else {
            // Bytes between frames that start no command run together into one.
            const auto byte = *in.next();
            // The byte joins the entry already in the list, so the fresh command is dropped, not
            // pushed.
            if (!commands.empty() && commands.back().kind == Kind::UNKNOWN) {
                commands.back().arguments.push_back(byte);
                continue;
            }
            command.arguments.push_back(byte);
        }
        commands.push_back(std::move(command));
    }
    return commands;
}

// Codes without a problem text, I2C_OK among them, give nothing, and no event is recorded for
// them.
std::optional<std::string> i2c_status_problem(std::uint8_t status) {
    switch (status) {
        case 0xF1: return "NACK on address: no slave acknowledged the address of the last transfer";
        case 0xF2: return "NACK on data: the slave did not acknowledge a data byte of the last transfer";
        case 0xF8: return "I2C bus time-out in the last transfer";
        default: return std::nullopt;
    }
}

// Parsing copies what it needs, so bytes need not outlive this call; names is kept by address for
// reply_text and must outlive the request.
BridgeRequest::BridgeRequest(std::span<const std::uint8_t> bytes, const RegisterNames& names)
    : commands_(parse_bridge_commands(bytes)), names_(&names) {
    for (const auto& command : commands_) {
        if (!text_.empty()) text_ += "; ";
        text_ += command_text(names, command);
        reply_length_ += command.reply_length();
    }
}

std::string BridgeRequest::reply_text(std::span<const std::uint8_t> reply) const {
    std::string text;
    for (const auto& command : commands_) {
        const auto n = command.reply_length();
        if (n == 0) continue;
        // Bytes are shared out by position. A reply that ends early leaves later commands an empty
        // part, and they are still named in the text.
        const auto part = reply.first(std::min(reply.size(), n));
        reply = reply.subspan(part.size());
        if (!text.empty()) text += "; ";
        switch (command.kind) {
            case Kind::I2C: text += i2c_reply_text(*names_, command, part); break;
            case Kind::READ_REGISTERS: text += register_reply_text(command, part) + cut_short(part.size(), n); break;
            default: text += gpio_reply_text(part); break;
        }
    }
    return text;
}

// The first status read that got a byte decides; the bytes of the commands before it are stepped
// over to reach its own.
std::optional<std::string> BridgeRequest::reply_event(std::span<const std::uint8_t> reply) const {
    for (const auto& command : commands_) {
        const auto n = command.reply_length();
        const auto part = reply.first(std::min(reply.size(), n));
        reply = reply.subspan(part.size());
        if (is_status_read(command) && !part.empty()) return i2c_status_problem(part.front());
    }
    return std::nullopt;
}

}  // namespace vyri2c

// The commands a host sends the SC18IM704 bridge and the bridge's answers, decoded for the bus log.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vyri2c/bus_trace/register_names.hpp"

namespace vyri2c {

// One command of the bridge's protocol as the host sent it.
struct BridgeCommand {
    enum class Kind { I2C, WRITE_REGISTERS, READ_REGISTERS, READ_GPIO, WRITE_GPIO, POWER_DOWN, UNKNOWN };
    struct Transfer {
        int address_byte = 0;  // the 7-bit address and the read bit
        int count = 0;
        std::vector<std::uint8_t> data;  // a write's bytes, as many as were sent
    };

    Kind kind = Kind::UNKNOWN;
    std::vector<Transfer> transfers;
    // The bridge registers read, the register and value pairs written, the GPIO value, or the
    // bytes that are no command.
    std::vector<std::uint8_t> arguments;
    // Closed by P: only then does the bridge act and answer.
    bool stopped = false;

    std::size_t reply_length() const;
};

// The commands the bytes hold, in order; bytes that start none form UNKNOWN commands.
std::vector<BridgeCommand> parse_bridge_commands(std::span<const std::uint8_t> bytes);

// What the bridge's I2C status code tells of the last transfer when it did not succeed: a NACK on
// the address or on data, or a bus time-out.
std::optional<std::string> i2c_status_problem(std::uint8_t status);

// The bytes of one write to the bridge, with what they ask and how their answer reads.
class BridgeRequest {
public:
    explicit BridgeRequest(std::span<const std::uint8_t> bytes,
                           const RegisterNames& names = vyr58641b_register_names());

    // "S 0xA2 W 3 bytes from 0x05: VOVDIS=0x06 VCHRDY=0x05 VOVCH=0x3A P".
    const std::string& text() const { return text_; }
    // How many bytes the bridge answers with.
    std::size_t reply_length() const { return reply_length_; }
    // The answer with what was asked: "R bridge 0x00 0x01 → F0 02 (alignment check)"; a reply
    // shorter than asked says so.
    std::string reply_text(std::span<const std::uint8_t> reply) const;
    // The NACK or bus time-out that an answered read of the bridge's I2C status tells.
    std::optional<std::string> reply_event(std::span<const std::uint8_t> reply) const;

private:
    std::vector<BridgeCommand> commands_;
    const RegisterNames* names_;
    std::string text_;
    std::size_t reply_length_ = 0;
};

}  // namespace vyri2c

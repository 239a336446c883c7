/*
 * Plays the bridge's serial protocol one byte at a time. receive() is a state machine that
 * collects a frame and carries it out only when its closing P arrives, so a frame that breaks off
 * has no effect on the bus, the registers or the pins. Transfers go out through the I2cBus and
 * leave their outcome in I2C_STAT, while register and pin commands work on registers_ and latch_.
 * Each frame ends in finish(), which shows it to the observer and clears what was collected for
 * the next one.
 */
#include "vyrsim/bridge.hpp"

#include <utility>

namespace vyrsim {

namespace {
constexpr std::uint8_t CMD_S = 'S';
constexpr std::uint8_t CMD_P = 'P';
constexpr std::uint8_t CMD_R = 'R';
constexpr std::uint8_t CMD_W = 'W';
constexpr std::uint8_t CMD_I = 'I';
constexpr std::uint8_t CMD_O = 'O';
constexpr std::uint8_t CMD_Z = 'Z';
constexpr std::uint8_t SLEEP_KEY_1 = 0x5A;
constexpr std::uint8_t SLEEP_KEY_2 = 0xA5;

// Two configuration bits per pin.
enum PinMode { QUASI_BIDIRECTIONAL = 0, INPUT_ONLY = 1, PUSH_PULL = 2, OPEN_DRAIN = 3 };
}  // namespace

// The bus must outlive the bridge. The lines function is kept and called at each pin read, so the
// pins follow the lines as they are then.
Bridge::Bridge(I2cBus& bus, std::function<std::uint8_t()> lines) : bus_(bus), lines_(std::move(lines)) {}

// Drops a half-received frame and wakes a sleeping bridge, since parsing starts again at IDLE.
void Bridge::restore(const BridgeState& state) {
    registers_ = state.registers;
    // The host's line runs at the power-on baud rate; a state that says otherwise cannot be right.
    registers_[BRG0] = BridgeState{}.registers[BRG0];
    registers_[BRG1] = BridgeState{}.registers[BRG1];
    latch_ = state.latch;
    state_ = State::IDLE;
    frame_.clear();
    transfers_.clear();
    register_writes_.clear();
    register_reads_.clear();
}

// Builds the pin levels from the line inputs, the output latch and the two mode bits of each pin.
// Pin 5, for example, has its mode in bits 2 and 3 of PORT_CONF_2.
std::uint8_t Bridge::gpio_pins() const {
    const std::uint8_t lines = lines_();
    std::uint8_t pins = 0;
    for (int pin = 0; pin < 8; ++pin) {
        const std::uint8_t conf = registers_[pin < 4 ? PORT_CONF_1 : PORT_CONF_2];
        const int mode = (conf >> (2 * (pin % 4))) & 3;
        const bool line = (lines >> pin) & 1;
        const bool latch = (latch_ >> pin) & 1;
        // A quasi-bidirectional or open-drain pin only pulls low; otherwise it reads the line.
        const bool level = mode == INPUT_ONLY ? line : mode == PUSH_PULL ? latch : latch && line;
        if (level) pins |= static_cast<std::uint8_t>(1 << pin);
    }
    return pins;
}

// Writes to read-only or unknown registers are dropped silently. IO_STATE goes to the latch and
// not into registers_.
void Bridge::write_register(std::uint8_t index, std::uint8_t value) {
    // A new baud rate would cut the host off, so the kit keeps the one its host talks at.
    const bool read_only = index == BRG0 || index == BRG1 || index == RESERVED || index == I2C_STAT;
    if (index == IO_STATE)
        latch_ = value;
    else if (index < REGISTER_COUNT && !read_only)
        registers_[index] = value;
}

// IO_STATE gives the pin levels, which can differ from the value last written to it. An unknown
// index reads as 0, so the reply still has one byte for each index asked for.
std::uint8_t Bridge::read_register(std::uint8_t index) const {
    if (index == IO_STATE) return gpio_pins();
    return index < REGISTER_COUNT ? registers_[index] : 0;
}

// Expects state_ to be IDLE, as it leaves the state alone when the byte is no command.
void Bridge::begin(std::uint8_t byte) {
    frame_.assign(1, byte);
    switch (byte) {
        case CMD_S: state_ = State::START_ADDRESS; break;
        case CMD_W: state_ = State::WRITE_REGISTER; break;
        case CMD_R: state_ = State::READ_REGISTER; break;
        case CMD_I: state_ = State::GPIO_READ_STOP; break;
        case CMD_O: state_ = State::GPIO_WRITE_VALUE; break;
        case CMD_Z: state_ = State::SLEEP_KEY1; break;
        default: frame_.clear(); break;  // not a command: the bridge ignores it
    }
}

// The observer is given views of frame_ and the reply, so it has to run before the clearing. It
// also sees frames that broke off, with an empty reply.
void Bridge::finish(std::vector<std::uint8_t>& reply, std::size_t reply_start) {
    if (observer_)
        observer_(frame_, std::span<const std::uint8_t>(reply).subspan(reply_start));
    frame_.clear();
    transfers_.clear();
    register_writes_.clear();
    register_reads_.clear();
    state_ = State::IDLE;
}

// Runs the transfers of a complete S frame in order. Bytes read before a NACK stay in the reply,
// so a failed frame can still answer in part.
void Bridge::run_transfers(std::vector<std::uint8_t>& reply) {
    std::uint8_t status = I2C_OK;
    for (const auto& t : transfers_) {
        // A NACK makes the bridge issue STOP: the rest of the frame is not executed.
        if (!bus_.start(t.address_byte)) {
            status = I2C_NACK_ON_ADDRESS;
            break;
        }
        // The lowest address bit set means a read, which takes its count of bytes from the slave
        // and has no data of its own.
        if (t.address_byte & 1) {
            for (int i = 0; i < t.count; ++i) reply.push_back(bus_.read());
            continue;
        }
        bool acknowledged = true;
        for (std::uint8_t b : t.data)
            if (!(acknowledged = bus_.write(b))) break;
        if (!acknowledged) {
            status = I2C_NACK_ON_DATA;
            break;
        }
    }
    // Written once per S frame, success included, and kept until the next one, so the host can ask
    // for it with a later R frame.
    registers_[I2C_STAT] = status;
}

// The reply may already hold bytes of earlier frames; reply_start marks where this frame's answer
// begins, as only the closing byte adds any.
void Bridge::receive(std::uint8_t byte, std::vector<std::uint8_t>& reply) {
    const std::size_t reply_start = reply.size();
    // Ends the frame without carrying it out, then tries the same byte as the start of a new one:
    // after I, an R drops the pin read and begins a register read.
    const auto broken_off = [&] {
        finish(reply, reply_start);
        begin(byte);
    };
    switch (state_) {
        case State::ASLEEP:
            state_ = State::IDLE;  // the wake-up byte is dropped
            return;
        case State::IDLE:
            begin(byte);
            return;
        case State::START_ADDRESS:
            frame_.push_back(byte);
            transfers_.push_back({byte, 0, {}});
            state_ = State::START_COUNT;
            return;
        case State::START_COUNT:
            frame_.push_back(byte);
            transfers_.back().count = byte;
            // Only a write with a count above 0 is followed by data: address 0x40 with count 2
            // waits for two bytes, while 0x41 with count 2 goes straight on to the next S or P.
            state_ = (transfers_.back().address_byte & 1) == 0 && byte > 0 ? State::START_DATA
                                                                            : State::START_NEXT;
            return;
        case State::START_DATA:
            frame_.push_back(byte);
            transfers_.back().data.push_back(byte);
            // Data is ended by its count alone, so a data byte equal to P or S is not taken for a
            // command.
            if (transfers_.back().data.size() == transfers_.back().count) state_ = State::START_NEXT;
            return;
        case State::START_NEXT:
            if (byte == CMD_S) {
                frame_.push_back(byte);
                state_ = State::START_ADDRESS;
            } else if (byte == CMD_P) {
                frame_.push_back(byte);
                run_transfers(reply);
                finish(reply, reply_start);
            } else {
                broken_off();
            }
            return;
        case State::WRITE_REGISTER:
            frame_.push_back(byte);
            // In the place of an index, 0x50 is always the closing P; as a value it is an ordinary
            // byte, because WRITE_VALUE does not look for P.
            if (byte == CMD_P) {
                // Applied in the order received, so the last value wins when an index is repeated.
                for (auto [index, value] : register_writes_) write_register(index, value);
                finish(reply, reply_start);
            } else {
                register_writes_.emplace_back(byte, 0);
                state_ = State::WRITE_VALUE;
            }
            return;
        case State::WRITE_VALUE:
            frame_.push_back(byte);
            register_writes_.back().second = byte;
            state_ = State::WRITE_REGISTER;
            return;
        case State::READ_REGISTER:
            frame_.push_back(byte);
            if (byte == CMD_P) {
                for (std::uint8_t index : register_reads_) reply.push_back(read_register(index));
                finish(reply, reply_start);
            } else {
                register_reads_.push_back(byte);
            }
            return;
        case State::GPIO_READ_STOP:
            if (byte != CMD_P) return broken_off();
            frame_.push_back(byte);
            reply.push_back(gpio_pins());
            finish(reply, reply_start);
            return;
        case State::GPIO_WRITE_VALUE:
            frame_.push_back(byte);
            state_ = State::GPIO_WRITE_STOP;
            return;
        case State::GPIO_WRITE_STOP:
            if (byte != CMD_P) return broken_off();
            frame_.push_back(byte);
            // frame_[0] is the O, so the value for the pins is at index 1.
            latch_ = frame_[1];
            finish(reply, reply_start);
            return;
        case State::SLEEP_KEY1:
        case State::SLEEP_KEY2: {
            const bool first = state_ == State::SLEEP_KEY1;
            if (byte != (first ? SLEEP_KEY_1 : SLEEP_KEY_2)) return broken_off();
            frame_.push_back(byte);
            state_ = first ? State::SLEEP_KEY2 : State::SLEEP_STOP;
            return;
        }
        case State::SLEEP_STOP:
            if (byte != CMD_P) return broken_off();
            frame_.push_back(byte);
            finish(reply, reply_start);
            // Must come after finish(), which sets the state to IDLE.
            state_ = State::ASLEEP;
            return;
    }
}

}  // namespace vyrsim

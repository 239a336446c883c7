/*
 * Offers the simulated kit as a pseudo-terminal that other programs can open like a serial port.
 * The constructor opens both ends and sets raw mode; serve then loops, passing host bytes to a
 * SerialLine and writing its replies once they are due. The loop ends on a stop request or when
 * the kit is unplugged, which closes both ends for good.
 */
#include "vyrsim/pty_server.hpp"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "vyri2c/core/errors.hpp"
#include "vyrsim/serial_line.hpp"

namespace vyrsim {

namespace {

[[noreturn]] void fail(const std::string& what, int error) {
    throw vyri2c::SerialError("could not create the pseudo-terminal: " + what + ": " +
                              std::strerror(error));
}

// The loop wakes at least this often to notice a stop request.
constexpr vyri2c::Nanos IDLE_WAKE = std::chrono::milliseconds(50);
constexpr std::string_view DEV_PREFIX = "/dev/";

}  // namespace

PtyServer::PtyServer(Kit& kit) : kit_(kit) {
    // errno is saved first because closing descriptors may change it. The cleanup is explicit
    // because a destructor does not run for an object whose constructor throws.
    const auto give_up = [this](const std::string& what) {
        const int error = errno;
        hang_up();
        fail(what, error);
    };
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0) give_up("posix_openpt");
    if (grantpt(master_) != 0 || unlockpt(master_) != 0) give_up("grantpt");
    const char* path = ptsname(master_);
    if (!path) give_up("ptsname");
    const std::string device(path);
    // Holding the slave end open keeps the master from seeing a hang-up whenever a host program
    // closes the port.
    slave_ = open(device.c_str(), O_RDWR | O_NOCTTY);
    termios tio{};
    if (slave_ < 0 || tcgetattr(slave_, &tio) != 0) give_up("open " + device);
    // Bytes must pass unchanged, without echo or line editing.
    cfmakeraw(&tio);
    cfsetispeed(&tio, B9600);
    cfsetospeed(&tio, B9600);
    // A non-blocking master lets a write return when the host is not reading, so the loop can
    // still notice a stop.
    if (tcsetattr(slave_, TCSANOW, &tio) != 0 ||
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK) != 0)
        give_up("raw mode");
    // "/dev/pts/3" becomes "pts/3"; a path without the prefix is kept whole.
    port_name_ = device.starts_with(DEV_PREFIX) ? device.substr(DEV_PREFIX.size()) : device;
}

PtyServer::~PtyServer() { hang_up(); }

void PtyServer::hang_up() {
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
    // Marking both as closed makes a second call harmless, such as the destructor's after an
    // unplug.
    slave_ = master_ = -1;
}

void PtyServer::serve(const std::atomic<bool>& stop, std::optional<vyri2c::Nanos> unplug_at) {
    vyri2c::Clock& clock = kit_.clock();
    SerialLine line(kit_);
    std::array<std::uint8_t, 512> buffer{};
    while (!stop && master_ >= 0) {
        if (unplug_at && clock.now() >= *unplug_at) {
            Faults f = kit_.faults();
            f.unplugged = true;
            kit_.set_faults(f);
        }
        if (kit_.faults().unplugged) return hang_up();

        while (const auto next = line.next()) {
            if (next->at > clock.now()) break;
            const ssize_t written = write(master_, &next->byte, 1);
            if (written != 1) break;  // the host's buffer is full: keep the byte for later
            line.pop();
        }

        vyri2c::Nanos wait = IDLE_WAKE;
        // A byte already overdue gives a zero wait instead of a negative one, which poll would
        // take as waiting forever.
        if (const auto next = line.next()) wait = std::clamp(next->at - clock.now(), vyri2c::Nanos{0}, IDLE_WAKE);
        if (unplug_at) wait = std::clamp(*unplug_at - clock.now(), vyri2c::Nanos{0}, wait);
        pollfd pfd{master_, POLLIN, 0};
        // Rounded up, since a wait of 300 µs cut to 0 ms would make the loop spin until the byte
        // is due.
        const auto wait_ms = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
        if (poll(&pfd, 1, static_cast<int>(wait_ms)) <= 0 || !(pfd.revents & POLLIN)) continue;
        const ssize_t n = read(master_, buffer.data(), buffer.size());
        if (n > 0) line.send(std::span(buffer.data(), static_cast<std::size_t>(n)));
    }
}

}  // namespace vyrsim

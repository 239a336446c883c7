// A pseudo-terminal whose far end plays the kit, so the real serial code path runs without hardware.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <QCoreApplication>

// Qt's port notifiers expect an application object, as the tools create one.
inline void ensure_core_application() {
    static int argc = 1;
    static char name[] = "vyrserial_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

class PseudoTerminal {
public:
    PseudoTerminal() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
            throw std::runtime_error("no pseudo-terminal available");
        }
        device_path_ = ptsname(master_);
    }
    ~PseudoTerminal() { close_master(); }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& device_path() const { return device_path_; }
    // The name as a port list shows it: "pts/4" for "/dev/pts/4".
    std::string port_name() const { return device_path_.substr(std::string("/dev/").size()); }

    // What the kit received; stops early (fewer bytes) when nothing comes for a while.
    std::vector<std::uint8_t> read_exactly(std::size_t count) {
        std::vector<std::uint8_t> bytes;
        while (bytes.size() < count) {
            pollfd waiting{master_, POLLIN, 0};
            if (poll(&waiting, 1, 5000) <= 0) break;
            std::uint8_t chunk[512];
            const auto got = ::read(master_, chunk, std::min(sizeof chunk, count - bytes.size()));
            if (got <= 0) break;
            bytes.insert(bytes.end(), chunk, chunk + got);
        }
        return bytes;
    }

    void write(const std::vector<std::uint8_t>& bytes) {
        if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            throw std::runtime_error("pseudo-terminal write failed");
        }
    }

    // Unplugs the kit.
    void close_master() {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
    }

private:
    int master_ = -1;
    std::string device_path_;
};

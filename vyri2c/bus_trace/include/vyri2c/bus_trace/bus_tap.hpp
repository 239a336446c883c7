// The bus log of a window: while it is open, the connections the window opens are traced and their
// entries wait here, bounded, until the window takes them. Safe for connections on other threads.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "vyri2c/bridges/serial_link.hpp"
#include "vyri2c/bus_trace/bus_entry.hpp"
#include "vyri2c/core/clock.hpp"

namespace vyri2c {

class BusRecorder;

class BusTap {
public:
    explicit BusTap(std::size_t capacity, std::shared_ptr<Clock> clock = real_clock());
    ~BusTap();
    BusTap(const BusTap&) = delete;
    BusTap& operator=(const BusTap&) = delete;

    // Closed, the connections record nothing; opened again, those still open are followed from
    // their next frame.
    void open();
    void close();
    bool is_open() const;

    // The link, recorded while the tap is open.
    std::unique_ptr<SerialLink> tap(std::unique_ptr<SerialLink> link, const std::string& port) const;

    struct Taken {
        std::vector<BusEntry> entries;  // oldest first
        std::size_t dropped = 0;        // of those that came since the last take, for want of room
    };
    Taken take();

private:
    struct Inbox;
    // Shared with the links, which may outlive the tap.
    std::shared_ptr<Inbox> inbox_;
    std::shared_ptr<std::atomic<bool>> open_;
    std::shared_ptr<const BusRecorder> recorder_;
};

}  // namespace vyri2c

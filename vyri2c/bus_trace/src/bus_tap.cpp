/*
 * Lets traced links record into one bounded inbox that can be opened and closed while they run.
 * The links made by tap share one recorder and the open flag; the recorder's sink and take work on
 * the inbox under the same mutex.
 */
#include "vyri2c/bus_trace/bus_tap.hpp"

#include <mutex>
#include <utility>

#include "vyri2c/bus_trace/bounded_entries.hpp"
#include "vyri2c/bus_trace/bus_recorder.hpp"
#include "vyri2c/bus_trace/traced_link.hpp"

namespace vyri2c {

struct BusTap::Inbox {
    explicit Inbox(std::size_t capacity) : entries(capacity) {}

    std::mutex mutex;
    BoundedEntries entries;
    std::size_t dropped_before = 0;
};

BusTap::BusTap(std::size_t capacity, std::shared_ptr<Clock> clock)
    : inbox_(std::make_shared<Inbox>(capacity)), open_(std::make_shared<std::atomic<bool>>(false)) {
    // The sink holds shares of the inbox and the flag instead of this, so links may outlive the
    // tap.
    recorder_ = std::make_shared<BusRecorder>(
        [inbox = inbox_, open = open_](BusEntry entry) {
            const std::lock_guard lock(inbox->mutex);
            // Under the lock, so that nothing recorded before a close lands after it.
            if (*open) inbox->entries.push(std::move(entry));
        },
        std::move(clock));
}

BusTap::~BusTap() { close(); }

void BusTap::open() { *open_ = true; }

void BusTap::close() {
    const std::lock_guard lock(inbox_->mutex);
    *open_ = false;
    inbox_->entries.clear();
    // clear restarts the running loss count, so this must restart with it, or the next difference
    // would wrap below zero.
    inbox_->dropped_before = 0;
}

bool BusTap::is_open() const { return *open_; }

std::unique_ptr<SerialLink> BusTap::tap(std::unique_ptr<SerialLink> link, const std::string& port) const {
    return std::make_unique<TracedLink>(std::move(link), recorder_, port, open_);
}

BusTap::Taken BusTap::take() {
    const std::lock_guard lock(inbox_->mutex);
    // Losses are told once: with 7 dropped in all and 4 at the last take, this reports 3.
    Taken taken{inbox_->entries.take_all(), inbox_->entries.dropped() - inbox_->dropped_before};
    inbox_->dropped_before = inbox_->entries.dropped();
    return taken;
}

}  // namespace vyri2c

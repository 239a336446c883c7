#include "vyri2c/bus_trace/bus_tap.hpp"

#include <mutex>
#include <utility>

#include "vyri2c/bus_trace/bounded_entries.hpp"
#include "vyri2c/bus_trace/bus_recorder.hpp"
#include "vyri2c/bus_trace/traced_link.hpp"

namespace vyri2c {

struct BusTap::Inbox {
    explicit Inbox(std::size_t capacity) : entries(capacity) {}

    mutable std::mutex mutex;
    bool open = false;
    BoundedEntries entries;
    std::size_t dropped_before = 0;
};

BusTap::BusTap(std::size_t capacity, std::shared_ptr<Clock> clock) : inbox_(std::make_shared<Inbox>(capacity)) {
    recorder_ = std::make_shared<BusRecorder>(
        [inbox = inbox_](BusEntry entry) {
            const std::lock_guard lock(inbox->mutex);
            if (inbox->open) inbox->entries.push(std::move(entry));
        },
        std::move(clock));
}

BusTap::~BusTap() { close(); }

void BusTap::open() {
    const std::lock_guard lock(inbox_->mutex);
    inbox_->open = true;
}

void BusTap::close() {
    const std::lock_guard lock(inbox_->mutex);
    inbox_->open = false;
    inbox_->entries.clear();
    inbox_->dropped_before = 0;
}

bool BusTap::is_open() const {
    const std::lock_guard lock(inbox_->mutex);
    return inbox_->open;
}

std::unique_ptr<SerialLink> BusTap::tap(std::unique_ptr<SerialLink> link, const std::string& port) const {
    if (!is_open()) return link;
    return traced_link(recorder_, std::move(link), port);
}

BusTap::Taken BusTap::take() {
    const std::lock_guard lock(inbox_->mutex);
    Taken taken{inbox_->entries.take_all(), inbox_->entries.dropped() - inbox_->dropped_before};
    inbox_->dropped_before = inbox_->entries.dropped();
    return taken;
}

}  // namespace vyri2c

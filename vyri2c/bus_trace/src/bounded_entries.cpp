/*
 * Keeps the newest bus entries up to a set capacity and counts those it had to let go. Both ways
 * of adding make room at the old end first, so entries stay in the order they came and within the
 * capacity. Taking the entries leaves the count of losses running, while clearing resets it.
 */
#include "vyri2c/bus_trace/bounded_entries.hpp"

#include <algorithm>
#include <iterator>

#include "vyri2c/core/errors.hpp"

namespace vyri2c {

BoundedEntries::BoundedEntries(std::size_t capacity) : capacity_(capacity) {
    require(capacity_ > 0, "a bus log holds at least one entry");
}

std::size_t BoundedEntries::overflow(std::size_t n) const {
    const std::size_t total = entries_.size() + n;
    return total > capacity_ ? std::min(entries_.size(), total - capacity_) : 0;
}

void BoundedEntries::drop_oldest(std::size_t n) {
    n = std::min(n, entries_.size());
    entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(n));
    dropped_ += n;
}

void BoundedEntries::push(BusEntry entry) {
    drop_oldest(overflow(1));
    entries_.push_back(std::move(entry));
}

void BoundedEntries::append(std::vector<BusEntry> entries) {
    drop_oldest(overflow(entries.size()));
    // With capacity 5 and 4 held, appending 8 drops all 4 and skips the first 3 new ones, adding 7
    // to the count.
    const std::size_t skipped = entries.size() > capacity_ ? entries.size() - capacity_ : 0;
    dropped_ += skipped;
    entries_.insert(entries_.end(), std::make_move_iterator(entries.begin() + static_cast<std::ptrdiff_t>(skipped)),
                    std::make_move_iterator(entries.end()));
}

std::vector<BusEntry> BoundedEntries::take_all() {
    std::vector<BusEntry> taken(std::make_move_iterator(entries_.begin()), std::make_move_iterator(entries_.end()));
    entries_.clear();
    return taken;
}

void BoundedEntries::clear() {
    entries_.clear();
    dropped_ = 0;
}

}  // namespace vyri2c

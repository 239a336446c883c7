// The last entries of a bus log up to a capacity, the oldest dropped and counted.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "vyri2c/bus_trace/bus_entry.hpp"

namespace vyri2c {

class BoundedEntries {
public:
    // AssertionError for a capacity of 0.
    explicit BoundedEntries(std::size_t capacity);

    std::size_t capacity() const { return capacity_; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    // 0 is the oldest held.
    const BusEntry& operator[](std::size_t i) const { return entries_[i]; }
    // How many were dropped since construction or the last clear.
    std::size_t dropped() const { return dropped_; }

    // How many of those held appending n more would drop.
    std::size_t overflow(std::size_t n) const;
    void drop_oldest(std::size_t n);
    // Adds at the end, dropping the oldest beyond the capacity (of the new ones too, when they
    // alone are more).
    void push(BusEntry entry);
    void append(std::vector<BusEntry> entries);
    // The entries held, oldest first; the log is left empty, its count of dropped ones kept.
    std::vector<BusEntry> take_all();
    void clear();

private:
    std::size_t capacity_;
    std::deque<BusEntry> entries_;
    std::size_t dropped_ = 0;
};

}  // namespace vyri2c

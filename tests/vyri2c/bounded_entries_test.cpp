/*
 * Checks a log of bus entries with a fixed capacity that drops its oldest entries and counts them.
 * Entries are numbered through their meaning text, so the tests can tell which ones survived.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vyri2c/bus_trace/bounded_entries.hpp"
#include "vyri2c/core/errors.hpp"

using namespace vyri2c;

namespace {

BusEntry entry(int n) { return {static_cast<double>(n), BusDirection::SENT, {}, std::to_string(n)}; }

std::vector<BusEntry> entries(int first, int count) {
    std::vector<BusEntry> out;
    for (int i = 0; i < count; ++i) out.push_back(entry(first + i));
    return out;
}

// Joins the meanings from index 0 up, oldest first, so order is checked along with content.
std::string held(const BoundedEntries& log) {
    std::string text;
    for (std::size_t i = 0; i < log.size(); ++i) text += (i ? " " : "") + log[i].meaning;
    return text;
}

}  // namespace

TEST(BoundedEntries, KeepsTheNewestAndCountsTheOldestDropped) {
    struct Case {
        const char* name;
        std::vector<int> batches;  // sizes appended one after the other, numbered on
        std::string held;
        std::size_t dropped;
    };
    // In the last case entry 0 is followed by 1 to 6 in one batch: of seven entries the newest
    // four stay, and the dropped three include 1 and 2 from the batch itself.
    const Case cases[] = {
        {"within the capacity", {2, 2}, "0 1 2 3", 0},
        {"one over", {3, 2}, "1 2 3 4", 1},
        {"a batch larger than the capacity", {1, 6}, "3 4 5 6", 3},
    };
    for (const auto& c : cases) {
        BoundedEntries log(4);
        int next = 0;
        for (int n : c.batches) {
            log.append(entries(next, n));
            next += n;
        }
        EXPECT_EQ(held(log), c.held) << c.name;
        EXPECT_EQ(log.dropped(), c.dropped) << c.name;
    }
}

TEST(BoundedEntries, OverflowTellsWhatAppendingWouldDropSoAViewCanBeToldFirst) {
    BoundedEntries log(4);
    log.append(entries(0, 3));
    // Three are held and the capacity is four, so one more fits. Three more would make six, two
    // too many. Ten more would push out everything, and the answer stops at the three entries
    // held.
    EXPECT_EQ(log.overflow(1), 0u);
    EXPECT_EQ(log.overflow(3), 2u);
    EXPECT_EQ(log.overflow(10), 3u);
    log.drop_oldest(2);
    EXPECT_EQ(held(log), "2");
    EXPECT_EQ(log.dropped(), 2u);
}

TEST(BoundedEntries, ClearForgetsTheDroppedTooWhileTakingKeepsTheCount) {
    BoundedEntries log(2);
    for (int i = 0; i < 3; ++i) log.push(entry(i));
    // Entry 0 was dropped by the third push, so two are left to take; emptying the log this way
    // does not reset the count of one.
    EXPECT_EQ(log.take_all().size(), 2u);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(log.dropped(), 1u);
    log.clear();
    EXPECT_EQ(log.dropped(), 0u);
    // A capacity of zero is refused at construction.
    EXPECT_THROW(BoundedEntries{0}, AssertionError);
}

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "recording_link.hpp"
#include "vyri2c/bus_trace/bus_tap.hpp"

using namespace vyri2c;

namespace {

std::unique_ptr<SerialLink> link_on(const std::shared_ptr<Wire>& wire) { return std::make_unique<RecordingLink>(wire); }

const std::vector<std::uint8_t> GPIO_READ{0x49, 0x50};

}  // namespace

TEST(BusTap, TracesOnlyTheConnectionsOpenedWhileItIsOpen) {
    BusTap tap(100, std::make_shared<VirtualClock>());
    auto wire = std::make_shared<Wire>();
    auto untouched = link_on(wire);
    auto* raw = untouched.get();
    EXPECT_EQ(tap.tap(std::move(untouched), "SIM").get(), raw);

    tap.open();
    auto traced = tap.tap(link_on(wire), "SIM");
    traced->write(GPIO_READ, std::chrono::milliseconds(10));
    const auto taken = tap.take();
    ASSERT_EQ(taken.entries.size(), 2u);
    EXPECT_EQ(taken.entries[0].meaning, "connection to SIM opened");
    EXPECT_EQ(taken.entries[1].meaning, "I P (GPIO read)");
    EXPECT_TRUE(tap.take().entries.empty());

    // A connection traced before the log closed hands in nothing more.
    tap.close();
    traced->write(GPIO_READ, std::chrono::milliseconds(10));
    tap.open();
    EXPECT_TRUE(tap.take().entries.empty());
}

TEST(BusTap, HoldsWhatWaitsBoundedAndTellsHowManyItDropped) {
    BusTap tap(3, std::make_shared<VirtualClock>());
    tap.open();
    auto traced = tap.tap(link_on(std::make_shared<Wire>()), "SIM");
    for (int i = 0; i < 4; ++i) traced->write(GPIO_READ, std::chrono::milliseconds(10));
    const auto taken = tap.take();
    EXPECT_EQ(taken.entries.size(), 3u);
    EXPECT_EQ(taken.dropped, 2u);
    EXPECT_EQ(tap.take().dropped, 0u);
}

TEST(BusTap, ConnectionsOnOtherThreadsHandInWhileTheWindowTakes) {
    BusTap tap(100000, std::make_shared<VirtualClock>());
    tap.open();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&tap] {
            auto traced = tap.tap(link_on(std::make_shared<Wire>()), "SIM");
            for (int i = 0; i < 500; ++i) traced->write(GPIO_READ, std::chrono::milliseconds(10));
        });
    std::size_t taken = 0;
    for (int i = 0; i < 50; ++i) taken += tap.take().entries.size();
    for (auto& thread : threads) thread.join();
    taken += tap.take().entries.size();
    // Each connection: its opening, 500 frames, its closing.
    EXPECT_EQ(taken, 4u * 502u);
}

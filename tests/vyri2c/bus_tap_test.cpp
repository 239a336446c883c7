/*
 * Puts links through a BusTap and checks which log entries take() hands back. Each link is a
 * RecordingLink on a Wire, wrapped by tap(), so a write or read on the wrapper reaches the log
 * only while the tap is open. The cases cover links wrapped before and after open(), the size
 * limit with its drop count, and several threads logging while another takes. Each take() also
 * empties the log, so every expectation covers only what came in since the previous one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "recording_link.hpp"
#include "vyri2c/bus_trace/bus_tap.hpp"

using namespace vyri2c;

namespace {

std::unique_ptr<SerialLink> link_on(const std::shared_ptr<Wire>& wire) { return std::make_unique<RecordingLink>(wire); }

const std::vector<std::uint8_t> GPIO_READ{0x49, 0x50};

}  // namespace

std::vector<std::string> meanings(const BusTap::Taken& taken) {
    std::vector<std::string> out;
    for (const auto& e : taken.entries) out.push_back(e.meaning);
    return out;
}

TEST(BusTap, RecordsWhileOpenFollowingConnectionsOpenedBeforeFromTheirNextFrame) {
    BusTap tap(100, std::make_shared<VirtualClock>());
    auto wire = std::make_shared<Wire>();
    wire->replies = {0x04};
    auto early = tap.tap(link_on(wire), "SIM");
    early->write(GPIO_READ, std::chrono::milliseconds(10));
    EXPECT_TRUE(tap.take().entries.empty());

    tap.open();
    // The answer to a frame sent before the log opened meets no request of the log's: not shown.
    EXPECT_EQ(early->read_byte(std::chrono::milliseconds(10)), std::uint8_t{0x04});
    // This write yields two entries, as the early link is first announced as followed; the late
    // one, wrapped while the log is open, is announced as opened.
    early->write(GPIO_READ, std::chrono::milliseconds(10));
    auto late = tap.tap(link_on(wire), "SIM");
    EXPECT_EQ(meanings(tap.take()), (std::vector<std::string>{"connection to SIM followed from here",
                                                              "I P (GPIO read)", "connection to SIM opened"}));

    // Closed, nothing is kept; opened again, the connections are followed anew.
    tap.close();
    late->write(GPIO_READ, std::chrono::milliseconds(10));
    tap.open();
    EXPECT_TRUE(tap.take().entries.empty());
    late->write(GPIO_READ, std::chrono::milliseconds(10));
    EXPECT_EQ(meanings(tap.take()),
              (std::vector<std::string>{"connection to SIM followed from here", "I P (GPIO read)"}));
}

TEST(BusTap, HoldsWhatWaitsBoundedAndTellsHowManyItDropped) {
    BusTap tap(3, std::make_shared<VirtualClock>());
    tap.open();
    auto traced = tap.tap(link_on(std::make_shared<Wire>()), "SIM");
    // One opening entry and four frames make five; with room for three, two are dropped. The
    // second take() shows that the drop count starts again at zero.
    for (int i = 0; i < 4; ++i) traced->write(GPIO_READ, std::chrono::milliseconds(10));
    const auto taken = tap.take();
    EXPECT_EQ(taken.entries.size(), 3u);
    EXPECT_EQ(taken.dropped, 2u);
    EXPECT_EQ(tap.take().dropped, 0u);
}

TEST(BusTap, ConnectionsOnOtherThreadsHandInWhileTheWindowTakes) {
    // The limit is far above the 2008 entries expected, so a drop cannot upset the sum.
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
    // Each wrapper dies at the end of its thread's lambda, so after the joins the closing entries
    // are in and this last take() finds the rest.
    taken += tap.take().entries.size();
    // Each connection: its opening, 500 frames, its closing.
    EXPECT_EQ(taken, 4u * 502u);
}

/*
 * Checks that a kit's state survives being written as text, read back and restored into another
 * kit. state() takes the snapshot, kit_state_text() and parse_kit_state() carry it through text,
 * and restore() puts it into a kit together with the time that passed in between. UsedKit gives a
 * state that differs from a fresh one in registers, bridge and storage voltage, so a part that
 * gets lost shows up.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "sim_bench.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyrsim/kit_state_text.hpp"

using namespace std::chrono_literals;

namespace {

constexpr int WINDOW_MS = 233;

// A kit that has been used: the buck loaded at 1.8 V, then VOVDIS written without a load, the
// monitor running, GPIO0 reconfigured on the bridge, and ten seconds of model time.
struct UsedKit : SimBench {
    // VOVDIS comes after the helpers that load the configuration, so its 20 stays in the registers
    // alone. Moved before them it would be loaded too, and the registers and their loaded copy
    // could agree.
    explicit UsedKit(IdleTime idle = IdleTime::CAUGHT_UP) : SimBench({}, idle) {
        write("BUCKCFG", encode("BUCKCFG_setter", {1.8, 4}));
        slow_mppt();
        start_monitor("power", WINDOW_MS);
        write("VOVDIS", 20);
        bridge.write_bridge_register(vyrsim::PORT_CONF_1, 0x54);
        advance_ms(10'000);
    }
};

vyrsim::SavedKitState round_trip(const vyrsim::SavedKitState& saved) {
    return vyrsim::parse_kit_state(vyrsim::kit_state_text(saved));
}

}  // namespace

TEST(KitState, TheTextGivesBackEveryPartOfTheState) {
    UsedKit used;
    // The 123 ms show that the time is kept to the millisecond, not just to the second.
    const vyrsim::SavedKitState saved{used.kit->state(), std::chrono::system_clock::time_point(1'718'000'000'123ms)};
    // These three guard the test itself: a part equal to its default could be lost without the
    // comparison noticing.
    ASSERT_NE(saved.kit.chip.registers, saved.kit.chip.loaded) << "the fixture writes after its load";
    ASSERT_NE(saved.kit.bridge, vyrsim::BridgeState{});
    ASSERT_NE(saved.kit.chip.storage_v, vyrsim::ModelParams{}.storage_initial_v);

    const auto back = round_trip(saved);
    EXPECT_EQ(back.kit, saved.kit);
    EXPECT_EQ(back.saved_at, saved.saved_at);
}

TEST(KitState, ARestoredKitGoesOnWithTheRegistersTheLoadedConfigurationAndTheCharge) {
    UsedKit used;
    const auto state = used.kit->state();

    SimBench other;
    // Gives the target an age of its own, so the tick compared below can come only from the
    // restored state.
    other.advance_ms(123'456);
    other.kit->restore(state, 0ns);
    const auto& chip = other.kit->chip();
    EXPECT_EQ(chip.tick(), state.chip.tick);
    EXPECT_EQ(chip.model().storage_v(), state.chip.storage_v);
    EXPECT_EQ(other.read("VOVDIS"), 20);
    EXPECT_EQ(other.kit->chip().config().vovdis_v, used.kit->chip().config().vovdis_v) << "VOVDIS 20 was never loaded";
    ASSERT_TRUE(other.kit->chip().config().buck_v.has_value());
    EXPECT_DOUBLE_EQ(*other.kit->chip().config().buck_v, 1.8);

    // The monitor runs on from there: one result per window.
    other.read("IRQFLG1");
    const auto results = other.kit->chip().apm_results();
    const auto tick = other.kit->chip().tick();
    // Ten whole windows contain ten window ends wherever in a window the kit stands, so the ticks
    // used by the read do not matter.
    other.advance_ms(10 * WINDOW_MS);
    EXPECT_EQ(other.kit->chip().apm_results() - results, 10);
    EXPECT_EQ(other.kit->chip().tick(), tick + 10 * WINDOW_MS);
}

// The time a kit spent in its state file is idle time like any other.
TEST(KitState, TimeAwayIsWorkedThroughWhenShortAndSkippedWhenLong) {
    struct Case {
        vyri2c::Nanos idle;
        std::int64_t results;
    };
    // 4000 ms hold 17 whole windows of 233 ms, 3961 ms in all. Ten hours move the tick forward but
    // produce no results, and a negative time counts as none.
    const Case cases[] = {{4s, 4'000 / WINDOW_MS}, {10h, 0}, {-5s, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.idle.count());
        UsedKit used;
        const auto state = used.kit->state();

        SimBench other({}, IdleTime::BOUNDED);
        other.kit->restore(state, c.idle);
        EXPECT_EQ(other.kit->chip().tick(), state.chip.tick + std::max<std::int64_t>(c.idle / 1ms, 0));
        // The other kit's own monitor never ran: every result counted came in the time away.
        EXPECT_EQ(other.kit->chip().apm_results(), c.results);
        EXPECT_EQ(other.read("VOVDIS"), 20);
    }
}

TEST(KitState, PowerUpStartsAgainFromTheResetValuesAtModelTimeZero) {
    UsedKit used;
    used.kit->power_up();
    EXPECT_EQ(used.kit->chip().tick(), 0);
    EXPECT_EQ(used.kit->state().bridge, vyrsim::BridgeState{});
    EXPECT_EQ(used.read("VOVDIS"), 6);
    EXPECT_EQ(used.read("IRQFLG0") & 0x01, 0x01) << "I2CRDY is flagged at power-on";
    // Taken after the reads, which use up model time themselves.
    const auto tick = used.kit->chip().tick();
    used.advance_ms(1'000);
    EXPECT_EQ(used.kit->chip().tick(), tick + 1'000);
}

TEST(KitState, TextsThatAreNotAStateOfThisFormatAreRefused) {
    UsedKit used;
    const std::string good = vyrsim::kit_state_text({used.kit->state(), {}});
    // Changes the first place where the given text occurs. If it does not occur, find gives npos
    // and replace throws, so a changed format cannot quietly turn a case into the unaltered good
    // text.
    const auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const std::pair<std::string, std::string> cases[] = {
        {"", "it is empty"},
        {"garbage\n", "it does not start with its format line"},
        {replaced("format 1", "format 2"), "it has format 2; this program reads format 1"},
        {good.substr(0, good.find("loaded_registers")), "the line loaded_registers is missing"},
        {good + "tick 5\n", "the line tick is repeated"},
        {good + "colour blue\n", "the line colour is unknown"},
        {replaced("tick ", "tick -"), "the line tick has the value \"-"},
        {replaced("storage_v ", "storage_v nan"), "the line storage_v has the value \"nan"},
        {replaced("bridge_latch FF", "bridge_latch G0"), "the line bridge_latch has the value \"G0\""},
        {replaced("bridge_registers F0", "bridge_registers F"), "the line bridge_registers has the value"},
        {replaced("overcharged 0", "overcharged 2"), "the line overcharged has the value \"2\""},
    };
    for (const auto& [text, reason] : cases) {
        try {
            // A text that is accepted runs on to ADD_FAILURE; an exception other than FormatError
            // escapes and fails the test too.
            vyrsim::parse_kit_state(text);
            ADD_FAILURE() << "accepted: " << reason;
        } catch (const vyri2c::FormatError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(reason, 0), 0u) << e.what();
        }
    }
}

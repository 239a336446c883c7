/*
 * Confirms, without hardware, how register reads over a link that may corrupt bytes are settled by
 * repeating them. A scripted driver hands out prepared replies in order and counts the reads
 * taken, so a case fixes both the answer and the effort spent on it. steady_read is checked for
 * the reply it returns and for the error after six replies that all differ, confirm_registers for
 * the differences left after single re-reads. Each case builds a fresh driver, because replies are
 * used up as they are read.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "vyri2c/chips/vyr58641b.hpp"
#include "vyri2c/config/trusted_reads.hpp"
#include "vyri2c/core/errors.hpp"

namespace {

// A driver whose reads give the scripted replies in turn and count.
class ScriptedDriver final : public vyri2c::I2cDriver {
public:
    explicit ScriptedDriver(std::deque<std::vector<int>> replies) : I2cDriver(81), replies_(std::move(replies)) {}

    // Address and count are ignored: replies depend on call order alone, so these tests do not
    // check which span was asked for.
    std::vector<int> read_n_registers(int, int) override { return next(); }
    int read_register(int) override { return next().at(0); }
    void write_n_registers(int, const std::vector<int>&) override {}
    void write_register(int, int) override {}

    int reads = 0;

private:
    // Both kinds of read draw from this one queue. A script must hold at least as many replies as
    // the code under test takes reads, since front() on an empty deque is undefined.
    std::vector<int> next() {
        ++reads;
        auto reply = replies_.front();
        replies_.pop_front();
        return reply;
    }
    std::deque<std::vector<int>> replies_;
};

const vyri2c::RegisterSet& registers() { return vyri2c::VYR58641B::get().REG(); }

// Registers 0x17 (CTRL, writable) and 0x18 (IRQFLG0, cleared when read): a read of these two.
std::vector<int> ctrl_and_flags(int ctrl, int flags) { return {ctrl, flags}; }

}  // namespace

TEST(TrustedReads, ASpanIsBelievedWhenAnyTwoReadsAgreeOnItsWritableRegisters) {
    struct Case {
        const char* what;
        std::deque<std::vector<int>> replies;
        int reads;
        std::vector<int> result;
    };
    // Only CTRL decides agreement; the flags may change because reading clears them. In the third
    // case CTRL reads 1, 3, 1, so the third read matches the first although they are not adjacent,
    // and the later reply with flags 4 is the result.
    const Case cases[] = {
        {"two alike", {ctrl_and_flags(1, 0x80), ctrl_and_flags(1, 0)}, 2, ctrl_and_flags(1, 0)},
        {"the first corrupted", {ctrl_and_flags(9, 0), ctrl_and_flags(1, 0), ctrl_and_flags(1, 0)}, 3,
         ctrl_and_flags(1, 0)},
        {"the first and third agree", {ctrl_and_flags(1, 0), ctrl_and_flags(3, 0), ctrl_and_flags(1, 4)}, 3,
         ctrl_and_flags(1, 4)},
        {"the last two of six",
         {ctrl_and_flags(2, 0), ctrl_and_flags(3, 0), ctrl_and_flags(4, 0), ctrl_and_flags(5, 0),
          ctrl_and_flags(1, 0), ctrl_and_flags(1, 0)},
         6, ctrl_and_flags(1, 0)},
    };
    for (const auto& c : cases) {
        ScriptedDriver driver(c.replies);
        EXPECT_EQ(vyri2c::steady_read(driver, registers(), 0x17, 2), c.result) << c.what;
        EXPECT_EQ(driver.reads, c.reads) << c.what;
    }
}

TEST(TrustedReads, SixReadsWithoutTwoAlikeAreRefusedNamingARegister) {
    std::deque<std::vector<int>> replies;
    // CTRL takes the values 0 to 5, so no two replies agree. The flags are 0 in all six, and that
    // alone must not count as agreement.
    for (int i = 0; i < 6; ++i) replies.push_back(ctrl_and_flags(i, 0));
    ScriptedDriver driver(replies);
    try {
        vyri2c::steady_read(driver, registers(), 0x17, 2);
        FAIL() << "believed";
    } catch (const vyri2c::ChipStateError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The chip's registers read differently each time, 6 reads without two alike (CTRL read 0x00, "
                  "0x01, 0x02, 0x03, 0x04, 0x05): bytes are corrupted between the kit and the computer, so no read "
                  "can be trusted. Check the USB cable and the kit's supply, then try again.");
    }
}

TEST(TrustedReads, ARegisterIsReportedOnlyWhenThreeReReadsStillDiffer) {
    struct Case {
        const char* what;
        std::deque<std::vector<int>> replies;
        std::vector<vyri2c::RegisterDifference> differences;
    };
    // The first reply covers 0x07 and 0x08 in address order; the later ones are re-reads of 0x08
    // alone, as 0x07 already matched. In the third case 0x08 gives 0x45, then 0x45, 0x44 and 0x05,
    // and the last re-read clears it.
    const Case cases[] = {
        {"all agree", {{0x3A, 0x05}}, {}},
        {"one flipped byte, right on the first re-read", {{0x3A, 0x45}, {0x05}}, {}},
        {"right on the third re-read", {{0x3A, 0x45}, {0x45}, {0x44}, {0x05}}, {}},
        {"held differently", {{0x3A, 0x07}, {0x07}, {0x07}, {0x07}}, {{0x08, 0x05, 0x07}}},
    };
    for (const auto& c : cases) {
        ScriptedDriver driver(c.replies);
        const auto found = vyri2c::confirm_registers(driver, {{0x08, 0x05}, {0x07, 0x3A}});
        // Stops the test on a size mismatch, so the loop below cannot index past the shorter list.
        ASSERT_EQ(found.size(), c.differences.size()) << c.what;
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].address, c.differences[i].address) << c.what;
            EXPECT_EQ(found[i].expected, c.differences[i].expected) << c.what;
            EXPECT_EQ(found[i].read, c.differences[i].read) << c.what;
        }
    }
    EXPECT_EQ(vyri2c::difference_text(registers(), {0x08, 0x05, 0x07}), "BST1CFG (0x08) reads 0x07, not 0x05");
}

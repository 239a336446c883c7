/*
 * Checks how two status bytes and the power monitor's error byte are decoded into named flags. The
 * two status bytes share one list, in byte order, and the error byte fills a second one, from
 * which the overall monitor error follows. The tests tie bits to flags, fix the order and wording
 * of the labels, and refuse values that do not fit a byte.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vyr_monitoring/chip_status.hpp"
#include "vyri2c/chips/vyr58641b.hpp"
#include "vyri2c/core/errors.hpp"

using namespace vyr_monitoring;

namespace {

const vyri2c::VYR58641B& chip() { return vyri2c::VYR58641B::get(); }

// Keeps the ids of the flags that are on, in list order, so the comparisons below check order as
// well as content.
std::vector<std::string> on(const std::vector<ChipFlag>& flags) {
    std::vector<std::string> ids;
    for (const auto& flag : flags)
        if (flag.on) ids.push_back(flag.id);
    return ids;
}

}  // namespace

// One bit at a time, so that every flag is tied to its own bit of its own register.
TEST(ChipStatus, EachBitTurnsOnItsOwnFlag) {
    const struct {
        int status0, status1, apmerr;
        std::vector<std::string> status_on, errors_on;
    } cases[] = {
        {0x01, 0, 0, {"OVERDISCHARGE"}, {}},
        {0x02, 0, 0, {"CHARGE_READY"}, {}},
        {0x04, 0, 0, {"OVERCHARGE"}, {}},
        {0x08, 0, 0, {"SRC1_LOW"}, {}},
        {0x10, 0, 0, {"SRC2_LOW"}, {}},
        {0x20, 0, 0, {"CHG5V_CONNECTED"}, {}},
        {0, 0x01, 0, {"TEMP_COLD_CHARGE"}, {}},
        {0, 0x02, 0, {"TEMP_HOT_CHARGE"}, {}},
        {0, 0x04, 0, {"TEMP_COLD_DISCHARGE"}, {}},
        {0, 0x08, 0, {"TEMP_HOT_DISCHARGE"}, {}},
        {0, 0, 0x01, {}, {"SRC1_OVERFLOW"}},
        {0, 0, 0x02, {}, {"SRC1_INVALID"}},
        {0, 0, 0x04, {}, {"SRC2_OVERFLOW"}},
        {0, 0, 0x08, {}, {"SRC2_INVALID"}},
        {0, 0, 0x10, {}, {"LOAD_OVERFLOW"}},
        {0, 0, 0x20, {}, {"LOAD_INVALID"}},
        {0, 0, 0x40, {}, {"CHG5V_CURRENT_LIMITED"}},
        // Bits the chip does not define are no flag.
        {0xC0, 0xF0, 0x80, {}, {}},
        {0x22, 0x09, 0x11, {"CHARGE_READY", "CHG5V_CONNECTED", "TEMP_COLD_CHARGE", "TEMP_HOT_DISCHARGE"},
         {"SRC1_OVERFLOW", "LOAD_OVERFLOW"}},
    };
    // In the last case, 0x22 is 0x02 + 0x20, 0x09 is 0x01 + 0x08 and 0x11 is 0x01 + 0x10: two
    // flags from each byte at once, with no mixing between registers.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.status0 << " " << c.status1 << " " << c.apmerr);
        const auto status = decode_chip_status(chip(), c.status0, c.status1, c.apmerr);
        EXPECT_EQ(on(status.status), c.status_on);
        EXPECT_EQ(on(status.monitor_errors), c.errors_on);
        // An error flag makes the whole status a monitor error, the charger's current limit
        // included; status flags such as overcharge do not.
        EXPECT_EQ(status.monitor_error(), !c.errors_on.empty());
    }
}

TEST(ChipStatus, EveryFlagIsListedWithItsLabelWhetherOnOrOff) {
    // With all bytes zero no flag is on, yet 6 + 4 + 7 = 17 labels are expected: a flag that is
    // off stays in its list.
    const auto status = decode_chip_status(chip(), 0, 0, 0);
    std::vector<std::string> labels;
    for (const auto& flag : status.status) labels.push_back(flag.label);
    for (const auto& flag : status.monitor_errors) labels.push_back(flag.label);
    const std::vector<std::string> expected{
        "Overdischarge",      "Charge ready",          "Overcharge",         "SRC1 low",
        "SRC2 low",           "5 V charger connected", "Too cold to charge", "Too hot to charge",
        "Too cold to discharge", "Too hot to discharge", "SRC1 overflow",     "SRC1 invalid",
        "SRC2 overflow",      "SRC2 invalid",          "LOAD overflow",      "LOAD invalid",
        "5 V charger current limited"};
    EXPECT_EQ(labels, expected);
}

// Each argument is tried in turn with a value just outside 0 to 255. Undefined bits within a byte,
// such as 0xC0, are ignored instead, as the first test shows.
TEST(ChipStatus, AByteOutsideTheRegisterRangeIsRefused) {
    EXPECT_THROW(decode_chip_status(chip(), 256, 0, 0), vyri2c::AssertionError);
    EXPECT_THROW(decode_chip_status(chip(), 0, -1, 0), vyri2c::AssertionError);
    EXPECT_THROW(decode_chip_status(chip(), 0, 0, 256), vyri2c::AssertionError);
}

/*
 * Checks the register images built by the controllers' RegConfig: which entries they hold, in what
 * order, and how their values become a list of bytes. An entry has its own key, which may differ
 * from the name of the register it stands for, and expect_entries compares both ways of reaching
 * it. Values are set freely on an entry and are judged when the image is turned into a list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vyri2c/core/errors.hpp"
#include "vyri2c/config/vyr58640b_controller.hpp"
#include "vyri2c/config/vyr58641b_controller.hpp"

using namespace vyri2c;

namespace {

// Pairs an entry's key with the register name and address it must lead to. The position is kept
// apart from the address because the addresses have a gap: PN0 is at address 224 but at position
// 44.
struct Entry {
    const char* entry;
    const char* reg;
    int address;
    std::size_t position;
};

void expect_entries(const RegisterSetConfig& image, const std::vector<Entry>& entries) {
    const auto list = image.get_register_list();
    for (const auto& e : entries) {
        SCOPED_TRACE(e.entry);
        EXPECT_EQ(image[e.entry].name, e.reg);
        EXPECT_EQ(image[e.entry].address, e.address);
        EXPECT_EQ(list[e.position].name, e.reg);
    }
}

}  // namespace

TEST(RegisterImage, TheVyr58641bImageHas49ZeroEntriesInAddressOrder) {
    RegisterSetConfig image = VYR58641B_Controller::RegConfig();
    std::vector<int> addresses;
    // Addresses 0 to 43 give 44 entries and 224 to 228 give 5 more, 49 in all.
    for (int a = 0; a <= 43; ++a) addresses.push_back(a);
    for (int a = 224; a <= 228; ++a) addresses.push_back(a);
    EXPECT_EQ(image.register_addresses_to_list(), addresses);
    EXPECT_EQ(image.register_values_to_list(), std::vector<int>(49, 0));
    EXPECT_EQ(image.get_register_list().front().name, "VERSION");
    EXPECT_EQ(image.get_register_list().back().name, "PN4");

    expect_entries(image, {{"SRC1CFG0", "SRC1REGU0", 1, 1}, {"BSTSRC2", "BST2CFG", 9, 9},
                           {"VCHRDYBUCK", "VCHRDYBUCK", 11, 11}, {"CHG5V", "CHG5V", 12, 12},
                           {"TEMPCCH", "TEMPCOLDCH", 13, 13}, {"TEMPPROTECTEN", "TEMPPROTECT", 17, 17},
                           {"APMCFG", "APM", 19, 19}, {"CTRL", "CTRL", 23, 23},
                           {"APMSRC2D1", "APM1SRC2", 32, 32}, {"TEMPDATA", "TEMP", 40, 40},
                           {"PN0", "PN0", 224, 44}});
    EXPECT_EQ(image["CHIPVER"].rw, "r");
    EXPECT_EQ(image["SRC1CFG0"].rw, "rw");
}

TEST(RegisterImage, TheVyr58640bImageFollowsItsOwnMap) {
    RegisterSetConfig image = VYR58640B_Controller::RegConfig();
    // One entry fewer than the other image, so PN4 is at position 47 here and not 48.
    EXPECT_EQ(image.size(), 48u);
    EXPECT_FALSE(image.contains("VCHRDYBUCK"));
    expect_entries(image, {{"BUCKCFG", "BUCKCFG", 10, 10}, {"TEMPCCH", "TEMPCOLDCH", 11, 11},
                           {"CTRL", "CTRL", 20, 20}, {"SRC2DATA", "SRC2", 38, 38},
                           {"CHG5V", "CHG5V", 41, 41}, {"APMACC", "APMACC", 42, 42},
                           {"PN4", "PN4", 228, 47}});
}

TEST(RegisterImage, ValuesMustBeBytesOrTruthValues) {
    RegisterSetConfig image = VYR58641B_Controller::RegConfig();
    image["TEMPPROTECTEN"].value = true;
    image["CTRL"].value = 255;
    std::vector<int> values = image.register_values_to_list();
    // Index 17 is the position of TEMPPROTECTEN; a true value is written out as 1.
    EXPECT_EQ(values[17], 1);
    EXPECT_EQ(values[23], 255);

    // The limits are 0 and 255, and the type counts too: 1.0 is refused although it equals an
    // accepted number. The last case is a Value with no content.
    for (Value bad : {Value(256), Value(-1), Value(1.0), Value("abc"), Value()}) {
        image["TEMPPROTECTEN"].value = bad;
        try {
            image.register_values_to_list();
            ADD_FAILURE() << "accepted " << bad.repr();
        } catch (const ValueError& e) {
            // The message gives the register's name and its address in hex (17 is 0x11), not the
            // key TEMPPROTECTEN that was used to set it.
            EXPECT_NE(std::string(e.what()).find("TEMPPROTECT (0x11)"), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(image["NOPE"], KeyError);
}

/*
 * Compares the chips' register maps with tables written out by hand and checks the lookups on
 * them. The first test walks the full map of one chip; the next ones check that related chips keep
 * their own addresses for the same names, and that a lookup by name or address answers from the
 * chip it is asked on. The last test builds small RegisterSets directly, to show how a derived set
 * replaces a declaration of its base and how equal addresses are sorted.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "vyri2c/core/errors.hpp"
#include "vyri2c/chips/vyr58641b.hpp"

using namespace vyri2c;

namespace {

// One row of the table below. The tests compare by position, so the rows have to stay in the order
// of the register list.
struct Expected {
    int address;
    const char* name;
    const char* rw;
    int default_value;
};

// The effective map of the tool's chip, in address order.
const Expected VYR58641B_MAP[] = {
    {0, "VERSION", "r", 0},       {1, "SRC1REGU0", "rw", 1},   {2, "SRC1REGU1", "rw", 0},
    {3, "SRC2REGU0", "rw", 1},    {4, "SRC2REGU1", "rw", 0},   {5, "VOVDIS", "rw", 6},
    {6, "VCHRDY", "rw", 5},       {7, "VOVCH", "rw", 58},      {8, "BST1CFG", "rw", 7},
    {9, "BST2CFG", "rw", 7},      {10, "BUCKCFG", "rw", 48},   {11, "VCHRDYBUCK", "rw", 5},
    {12, "CHG5V", "rw", 1},       {13, "TEMPCOLDCH", "rw", 209}, {14, "TEMPHOTCH", "rw", 24},
    {15, "TEMPCOLDDIS", "rw", 209}, {16, "TEMPHOTDIS", "rw", 24}, {17, "TEMPPROTECT", "rw", 1},
    {18, "SRCLOW", "rw", 0},      {19, "APM", "rw", 0},        {20, "APMACC", "rw", 0},
    {21, "IRQEN0", "rw", 1},      {22, "IRQEN1", "rw", 0},     {23, "CTRL", "rw", 0},
    {24, "IRQFLG0", "r", 0},      {25, "IRQFLG1", "r", 0},     {26, "STATUS0", "r", 0},
    {27, "STATUS1", "r", 0},      {28, "APM0SRC1", "r", 0},    {29, "APM1SRC1", "r", 0},
    {30, "APM2SRC1", "r", 0},     {31, "APM0SRC2", "r", 0},    {32, "APM1SRC2", "r", 0},
    {33, "APM2SRC2", "r", 0},     {34, "APM0LOAD", "r", 0},    {35, "APM1LOAD", "r", 0},
    {36, "APM2LOAD", "r", 0},     {37, "APM0CHG5V", "r", 0},   {38, "APM1CHG5V", "r", 0},
    {39, "APMERR", "r", 0},       {40, "TEMP", "r", 0},        {41, "STO", "r", 0},
    {42, "SRC1", "r", 0},         {43, "SRC2", "r", 0},        {224, "PN0", "r", 49},
    {225, "PN1", "r", 52},        {226, "PN2", "r", 54},       {227, "PN3", "r", 56},
    {228, "PN4", "r", 53},
};

}  // namespace

TEST(RegisterMap, Vyr58641bMatchesTheTable) {
    const auto& list = VYR58641B::get().REG().get_register_list();
    // Stops the test on a different length, because the loop uses the list's index to read the
    // table and would otherwise run past its end.
    ASSERT_EQ(list.size(), std::size(VYR58641B_MAP));
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& e = VYR58641B_MAP[i];
        // Address, name, access and default value are compared in one step, so a mismatch prints
        // the whole row; the position tells which one it was.
        EXPECT_EQ(std::tie(list[i].address, list[i].name, list[i].rw, list[i].default_value),
                  std::make_tuple(e.address, std::string(e.name), std::string(e.rw), e.default_value))
            << "position " << i;
    }
    EXPECT_EQ(VYR58641B::get().REG().get_register_count(), 49u);
    EXPECT_EQ(VYR58641B::get().I2C_ADDR(), 81);
    EXPECT_EQ(VYR58641B::get().NAME_STR(), "VYR58641B");
}

TEST(RegisterMap, BaseChipsKeepTheirOwnDeclarations) {
    // name, VYR58640B address, VYR072x address (-1: not declared there)
    const std::tuple<const char*, int, int> cases[] = {
        {"CHG5V", 41, -1},      {"APMACC", 42, -1},    {"TEMPCOLDCH", 11, 11},
        {"CTRL", 20, 20},       {"STO", 36, 36},       {"APM0SRC1", 25, -1},
        {"APM0CHG5V", 39, -1},  {"SRC2", 38, -1},      {"VOVDIS", 5, 5},
        {"PN4", 228, -1},       {"VCHRDYBUCK", -1, -1}, {"SRC1REGU0", 1, -1},
    };
    for (auto [name, b_address, base_address] : cases) {
        // The lookup result is dereferenced only when something was found; otherwise -1 takes the
        // place of the address and matches the table's mark for a missing register.
        auto in_b = VYR58640B::get().REG().get_by_name(name);
        EXPECT_EQ(in_b ? in_b->address : -1, b_address) << name;
        auto in_base = VYR072x::get().REG().get_by_name(name);
        EXPECT_EQ(in_base ? in_base->address : -1, base_address) << name;
    }
    // The same register has the default value 49 in the VYR58641B table above: a chip's own
    // declaration must not change the one seen here.
    EXPECT_EQ(VYR58640B::get().REG()["PN0"].default_value, 48);
    EXPECT_EQ(VYR58640B::get().REG().get_register_count(), 48u);
    EXPECT_EQ(VYR072x::get().REG().get_register_count(), 25u);
    // The root of the chips has no registers and an empty name, so an empty set has to be valid.
    EXPECT_EQ(VYRxxxxx::get().REG().get_register_count(), 0u);
    EXPECT_EQ(VYR58640B::get().I2C_ADDR(), 65);
    EXPECT_EQ(VYRxxxxx::get().NAME_STR(), "");
}

TEST(RegisterMap, LookupsFindTheDerivedDeclarationOrNothing) {
    const auto& reg = VYR58641B::get().REG();
    // CHG5V is at 12 on this chip and at 41 on VYR58640B. The two lines below show the other side:
    // address 41 belongs to STO here and to CHG5V there, so no stale address of another chip's map
    // may remain.
    EXPECT_EQ(reg.get_by_name("CHG5V")->address, 12);
    EXPECT_EQ(reg.get_by_address(41)->name, "STO");
    EXPECT_EQ(VYR58640B::get().REG().get_by_address(41)->name, "CHG5V");
    // 44 is the first address after the block 0 to 43, inside the gap before 224.
    EXPECT_FALSE(reg.get_by_address(44));
    EXPECT_FALSE(reg.get_by_address(-1));
    // Names are matched with their exact case.
    EXPECT_FALSE(reg.get_by_name("chg5v"));
    // The index operator throws for an unknown name, where get_by_name returns an empty result.
    EXPECT_THROW((void)reg["NOPE"], KeyError);
    // A register converts to its address without a cast, so it can be passed where a number is
    // expected.
    int address = reg["TEMPCOLDCH"];
    EXPECT_EQ(address, 13);
    EXPECT_TRUE(reg["CTRL"].writable());
    EXPECT_FALSE(reg["PN0"].writable());
}

TEST(RegisterMap, DictListKeepsOrderAndKeys) {
    Value dicts = VYR58641B::get().REG().as_dict_list();
    ASSERT_EQ(dicts.as_list().size(), 49u);
    // The dictionaries hold name, address and access in this order; the default value is left out.
    EXPECT_EQ(dicts.as_list().front().repr(), "{'name': 'VERSION', 'address': 0, 'rw': 'r'}");
    EXPECT_EQ(dicts.as_list().back().repr(), "{'name': 'PN4', 'address': 228, 'rw': 'r'}");
}

TEST(RegisterSet, EqualAddressesAreOrderedByName) {
    RegisterSet base(RegisterSet(), {{3, "B", "r", 0}, {3, "A", "r", 0}, {1, "Z", "rw", 0}});
    // B is declared again at address 0, which must replace the base's B at 3 and not add a second
    // one. The derived order is then B at 0, Z at 1, A at 3.
    RegisterSet derived(base, {{0, "B", "rw", 9}});
    const auto& list = derived.get_register_list();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "B");
    EXPECT_EQ(list[0].default_value, 9);
    EXPECT_EQ(list[1].name, "Z");
    EXPECT_EQ(list[2].name, "A");
    // The base is unchanged by the derived set: Z at 1, then A and B, both at 3 and sorted by name
    // although B was declared first.
    EXPECT_EQ(base.get_register_list()[1].name, "A");
    // When two registers share an address, the lookup gives the first in list order.
    EXPECT_EQ(base.get_by_address(3)->name, "A");
}

/*
 * Exercises the table lookups, the register and index checks, the text conversions and the calls
 * by name through invoke. find_closest_value_index maps a value beyond the list to its nearest
 * entry, whereas LUT_value_to_index refuses it. Helpers reject bad arguments with AssertionError,
 * while invoke reports a call it cannot bind as UsageError.
 */
#include <gtest/gtest.h>

#include "vyri2c/core/errors.hpp"
#include "vyri2c/registry/operations.hpp"
#include "vyri2c/chips/vyr58641b.hpp"

using namespace vyri2c;

// Of equally near entries the lowest index wins: 2.5 lies 0.5 from both 2.0 and 3.0 and gives 1.
TEST(NearestEntry, TiesGoToTheFirstAndRepeatsToTheFirstOccurrence) {
    const List ascending{1.0, 2.0, 3.0, 3.0, 3.0};
    const std::pair<Value, std::int64_t> cases[] = {
        {1.5, 0}, {2.5, 1}, {2.6, 2}, {3.0, 2}, {2.9999, 2}, {1, 0}, {-5.0, 0}, {9.0, 2},
    };
    for (const auto& [value, index] : cases)
        EXPECT_EQ(find_closest_value_index(ascending, value), index) << value.repr();
    // A repeated value later in the list maps to its first occurrence.
    EXPECT_EQ(find_closest_value_index({5.0, 1.0, 5.0}, 4.9), 0);
    // The list need not be sorted: 6.0 is nearest to 5.0, which first stands at index 1.
    EXPECT_EQ(find_closest_value_index({1.0, 5.0, 2.0, 5.0}, 6.0), 1);
    EXPECT_THROW(find_closest_value_index({}, 1.0), AssertionError);
}

TEST(NearestEntry, HalfwayInDoublePrecisionTakesTheLowerIndex) {
    // 0.1 + 0.2 is not 0.3: the distances decide, computed in double precision.
    EXPECT_EQ(VYRxxxxx::LUT_value_to_index({0.25, 0.35}, 0.3), 0);
    EXPECT_EQ(VYRxxxxx::LUT_value_to_index({2.0, 4.0}, 3.0), 0);
    // A ten-millionth past the midpoint is enough to tip the choice to the upper entry.
    EXPECT_EQ(VYRxxxxx::LUT_value_to_index({2.0, 4.0}, 3.0000001), 1);
}

TEST(LutHelpers, RangeChecks) {
    const List table{2.4, 2.5, 2.6, 2.6};
    EXPECT_EQ(VYRxxxxx::LUT_value_to_index(table, 2.6), 2);
    EXPECT_EQ(VYRxxxxx::LUT_value_to_index(table, 2.4), 0);
    // Text is refused even when it spells a number within the range, and so is an empty Value.
    for (Value outside : {Value(2.39), Value(2.61), Value("2.5"), Value()})
        EXPECT_THROW(VYRxxxxx::LUT_value_to_index(table, outside), AssertionError) << outside.repr();
    EXPECT_EQ(VYRxxxxx::LUT_index_to_value(table, 3), Value(2.6));
    // The type counts as well as the range: 1.0 and true are refused although both would convert
    // to a valid index.
    for (Value bad : {Value(4), Value(-1), Value(1.0), Value(true)})
        EXPECT_THROW(VYRxxxxx::LUT_index_to_value(table, bad), AssertionError) << bad.repr();
}

// An empty list passes because it holds no bad element, and a single bad element fails the whole
// list. 3.0 and true fail by type, though their numbers would fit.
TEST(LutHelpers, EightBitRegisters) {
    const std::pair<Value, bool> cases[] = {
        {List{}, true}, {0, true}, {255, true}, {256, false}, {-1, false}, {3.0, false},
        {true, false}, {List{1, 2, 255}, true}, {List{1, 2.0}, false}, {"7", false},
    };
    for (const auto& [regs, expected] : cases)
        EXPECT_EQ(VYRxxxxx::is_8bit_register(regs), expected) << regs.repr();
}

TEST(LutHelpers, BytesToText) {
    EXPECT_EQ(VYRxxxxx::bytes_to_str({65, 66, 67}), "ABC");
    EXPECT_EQ(VYRxxxxx::bytes_to_str({}), "");
    // Each byte is taken as a code point and written as UTF-8, so 233 (U+00E9) becomes two bytes.
    EXPECT_EQ(VYRxxxxx::bytes_to_str({233}), "\xc3\xa9");
}

TEST(PartNumber, SpellsTheChipName) {
    const auto& chip = VYR58641B::get();
    // The arguments are ASCII codes, last digit first: 49, 52, 54, 56, 53 are 1, 4, 6, 8, 5 and
    // spell 58641.
    EXPECT_EQ(chip.PNx_to_VYR_name(49, 52, 54, 56, 53), "VYR58641B");
    EXPECT_EQ(chip.PNx_to_VYR_name(48, 52, 54, 56, 53), "VYR58640B");
    // The digits come from the arguments, not from the chip object that is asked.
    EXPECT_EQ(VYR58640B::get().PNx_to_VYR_name(49, 52, 54, 56, 53), "VYR58641B");
    EXPECT_THROW(chip.PNx_to_VYR_name(49, 52, 256, 56, 53), AssertionError);
    EXPECT_THROW(chip.PNx_to_VYR_name(49, 52, 54, 56.0, 53), AssertionError);
}

TEST(Registry, BindsPositionalAndNamedArguments) {
    EXPECT_EQ(invoke("PNx_to_VYR_name", {49, 52, 54, 56, 53}).str(), "VYR58641B");
    EXPECT_EQ(invoke("PNx_to_VYR_name", {49, 52}, {{"pn2", 54}, {"pn3", 56}, {"pn4", 53}}).str(),
              "VYR58641B");
    // The byte list is one argument, hence the list within a list; a flat one would pass two
    // arguments.
    EXPECT_EQ(invoke("bytes_to_str", List{Value::list(65, 66)}).str(), "AB");
    EXPECT_THROW(invoke("PNx_to_VYR_name", {49}), UsageError);
    EXPECT_THROW(invoke("PNx_to_VYR_name", {49, 52, 54, 56, 53, 1}), UsageError);
    // pn0 is already bound to the first positional value, so naming it again is an error.
    EXPECT_THROW(invoke("PNx_to_VYR_name", {49, 52, 54, 56}, {{"pn0", 1}}), UsageError);
    EXPECT_THROW(invoke("PNx_to_VYR_name", {49, 52, 54, 56}, {{"bogus", 1}}), UsageError);
    EXPECT_THROW(invoke("no_such_operation", {}), UsageError);
}

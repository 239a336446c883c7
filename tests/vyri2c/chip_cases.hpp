// Table-driven checks of chip operations called by name, as the read tab and vyrctl call them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vyri2c/core/errors.hpp"
#include "vyri2c/registry/operations.hpp"

namespace chip_cases {

using vyri2c::List;
using vyri2c::NamedArgs;
using vyri2c::Value;

// expected is the result's repr(), so that the kind counts too: True is not 1, 2.0 is not 2.
struct Result {
    std::string op;
    List args;
    std::string expected;
    NamedArgs named = {};
};

// kind is the error class name; message is the exact text ("" for none).
struct Failure {
    std::string op;
    List args;
    std::string kind;
    std::string message = "";
    NamedArgs named = {};
};

inline std::string describe_call(const std::string& op, const List& args, const NamedArgs& named) {
    std::string text = op + Value(args).repr();
    for (const auto& [name, value] : named) text += " " + name + "=" + value.repr();
    return text;
}

inline void expect_results(const std::vector<Result>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(describe_call(c.op, c.args, c.named));
        try {
            EXPECT_EQ(vyri2c::invoke(c.op, c.args, c.named).repr(), c.expected);
        } catch (const vyri2c::VyrError& e) {
            ADD_FAILURE() << "raised " << vyri2c::describe(e);
        }
    }
}

inline void expect_failures(const std::vector<Failure>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(describe_call(c.op, c.args, c.named));
        try {
            Value v = vyri2c::invoke(c.op, c.args, c.named);
            ADD_FAILURE() << "returned " << v.repr();
        } catch (const vyri2c::VyrError& e) {
            EXPECT_EQ(e.kind(), c.kind);
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

// Table values at given positions: floats, each the double nearest to its three-decimal value.
inline void expect_entries(const List& table, const std::vector<std::pair<std::size_t, double>>& entries) {
    for (const auto& [index, value] : entries) {
        SCOPED_TRACE(index);
        ASSERT_LT(index, table.size());
        EXPECT_TRUE(table[index].is_float());
        EXPECT_EQ(table[index].as_float(), value);
    }
}

}  // namespace chip_cases

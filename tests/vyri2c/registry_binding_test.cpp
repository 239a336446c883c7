// Registry bindings check that they name every argument of the function they bind.
#include <gtest/gtest.h>

// The binding helpers are the registry's own; the test reaches them through the source tree.
#include "../../vyri2c/registry/src/operation_binding.hpp"

using vyri2c::AssertionError;
using vyri2c::VYR58641B;
using vyri2c::binding::op;

TEST(RegistryBinding, AParameterListOfTheWrongLengthIsRefusedInEveryBuild) {
    EXPECT_THROW(op("VOVDIS_setter", {}, &VYR58641B::VOVDIS_setter), AssertionError);
    EXPECT_THROW(op("STO_to_voltage", {"reg", "extra"}, &VYR58641B::STO_to_voltage), AssertionError);
    const auto bound = op("BUCKCFG_setter", {"vcfg", "icfg"}, &VYR58641B::BUCKCFG_setter);
    EXPECT_EQ(bound.call({1.8, 8}).repr(), "85");
}

// An encoder, decoder or table helper called by name as `vyrctl calc` calls it, for every front end.
#pragma once

#include <string>

#include "vyri2c/registry/operations.hpp"

namespace vyrctl {

// "NAME(param, param=default, ...)"
std::string operation_signature(const vyri2c::Operation& op);

// The operation of that name; UsageError naming the closest one when there is none.
const vyri2c::Operation& operation_named(const std::string& name);

// Binds the arguments (UsageError on a mismatch) and calls the operation. A register argument that
// is no byte, or a value that the chip model refuses, is refused with an AssertionError that says
// what the argument accepts.
vyri2c::Value call_operation(const vyri2c::Operation& op, const vyri2c::List& positional,
                             const vyri2c::NamedArgs& named);

}  // namespace vyrctl

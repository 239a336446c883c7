// Every encoder, decoder and helper of the tool's chip, reachable by its documented name.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vyri2c/core/value.hpp"

namespace vyri2c {

struct Param {
    std::string name;
    std::optional<Value> default_value;
};

struct Operation {
    std::string name;
    std::vector<Param> params;
    // Called with one value per parameter, defaults filled in.
    std::function<Value(const List& args)> call;
};

using NamedArgs = std::vector<std::pair<std::string, Value>>;

// All operations as they act when invoked on VYR58641B, by name.
const std::vector<Operation>& operations();
const Operation* find_operation(std::string_view name);

// One value per parameter from positional and named arguments, defaults filled in; UsageError on
// a mismatch.
List bind_arguments(const Operation& op, const List& positional, const NamedArgs& named = {});
// Binds the arguments as above and calls.
Value invoke(const Operation& op, const List& positional, const NamedArgs& named = {});
// Looks the operation up by name (UsageError when unknown) and invokes it.
Value invoke(std::string_view name, const List& positional, const NamedArgs& named = {});

// The operations of one area of the chip model; operations() joins them.
std::vector<Operation> model_operations();
std::vector<Operation> storage_operations();
std::vector<Operation> sources_operations();
std::vector<Operation> temperature_operations();
std::vector<Operation> interrupts_operations();
std::vector<Operation> monitor_operations();

}  // namespace vyri2c

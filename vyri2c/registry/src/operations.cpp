/*
 * Joins the operations of six areas into one table sorted by name, looks entries up by binary
 * search and runs them. A call by name passes through lookup, binding and then the entry's own
 * function. Binding turns positional and named arguments into a list with exactly one value per
 * parameter, which lets the entries index that list without looking at its length. The table is
 * built on first use and shared, unchanged, by later calls.
 */
#include "vyri2c/registry/operations.hpp"

#include <algorithm>

#include "vyri2c/core/errors.hpp"

namespace vyri2c {

// The static local is initialised once, even with several threads. Since the vector is const and
// never rebuilt, pointers from find_operation stay valid until program exit.
const std::vector<Operation>& operations() {
    static const std::vector<Operation> all = [] {
        std::vector<Operation> ops;
        for (auto&& group : {model_operations(), storage_operations(), sources_operations(),
                             temperature_operations(), interrupts_operations(),
                             monitor_operations()})
            ops.insert(ops.end(), group.begin(), group.end());
        // find_operation searches by halves and relies on this order. Names should be unique: of
        // two equal ones the search reaches just one, and std::sort does not promise which.
        std::sort(ops.begin(), ops.end(),
                  [](const Operation& a, const Operation& b) { return a.name < b.name; });
        return ops;
    }();
    return all;
}

const Operation* find_operation(std::string_view name) {
    const auto& ops = operations();
    // lower_bound stops at the first name not less than the one sought, so an unknown name lands
    // on its successor or on the end; hence both checks before the address is returned, and null
    // otherwise.
    auto it = std::lower_bound(ops.begin(), ops.end(), name,
                               [](const Operation& op, std::string_view n) { return op.name < n; });
    return it != ops.end() && it->name == name ? &*it : nullptr;
}

List bind_arguments(const Operation& op, const List& positional, const NamedArgs& named) {
    if (positional.size() > op.params.size())
        throw UsageError(op.name + " takes at most " + std::to_string(op.params.size()) + " arguments");
    // An empty slot means "not given", which keeps it apart from an argument given as None: the
    // latter fills the slot and suppresses the default.
    std::vector<std::optional<Value>> bound(op.params.size());
    for (std::size_t i = 0; i < positional.size(); ++i) bound[i] = positional[i];
    for (const auto& argument : named) {
        const std::string& name = argument.first;
        auto it = std::find_if(op.params.begin(), op.params.end(),
                               [&name](const Param& p) { return p.name == name; });
        if (it == op.params.end()) throw UsageError(op.name + " has no argument '" + name + "'");
        auto& slot = bound[static_cast<std::size_t>(it - op.params.begin())];
        // Catches a name repeated among the named arguments as well as one already filled by
        // position.
        if (slot) throw UsageError(op.name + " got argument '" + name + "' twice");
        slot = argument.second;
    }
    List args;
    for (std::size_t i = 0; i < bound.size(); ++i) {
        // Defaults come last, so they never count as a second value. For SRCLOW_setter with the
        // single positional 0.2, the slots are [0.2, empty] and the result is [0.2, 0.113].
        if (!bound[i]) bound[i] = op.params[i].default_value;
        if (!bound[i]) throw UsageError(op.name + " is missing argument '" + op.params[i].name + "'");
        args.push_back(*bound[i]);
    }
    return args;
}

Value invoke(const Operation& op, const List& positional, const NamedArgs& named) {
    return op.call(bind_arguments(op, positional, named));
}

Value invoke(std::string_view name, const List& positional, const NamedArgs& named) {
    const Operation* op = find_operation(name);
    if (!op) throw UsageError("unknown operation '" + std::string(name) + "'");
    return invoke(*op, positional, named);
}

}  // namespace vyri2c

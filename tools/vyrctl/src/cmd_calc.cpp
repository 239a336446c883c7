#include <ostream>
#include <regex>

#include "commands.hpp"
#include "vyri2c/config/encoder_arguments.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/registry/operations.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"

namespace vyrctl {

namespace {

// NAME(param, param=default, ...)
std::string signature(const vyri2c::Operation& op) {
    std::string text = op.name + "(";
    for (std::size_t i = 0; i < op.params.size(); ++i) {
        if (i) text += ", ";
        text += op.params[i].name;
        if (op.params[i].default_value) text += "=" + op.params[i].default_value->repr();
    }
    return text + ")";
}

std::string operation_list() {
    std::string text = "Operations:\n";
    for (const auto& op : vyri2c::operations()) text += "  " + signature(op) + "\n";
    return text;
}

std::string usage(const vyri2c::Operation* op) {
    return "Usage: vyrctl calc NAME [ARG ...]\n" + (op ? "  " + signature(*op) + "\n" : std::string()) +
           "Run 'vyrctl calc --help' for the operations and their arguments.\n";
}

void calculate(Context& ctx, const std::vector<std::string>& words) {
    ctx.usage = usage(nullptr);
    if (words.empty()) throw vyri2c::UsageError("an operation NAME is required");
    const auto* op = vyri2c::find_operation(words[0]);
    if (!op) throw vyri2c::UsageError("unknown operation '" + words[0] + "'");
    ctx.usage = usage(op);
    static const std::regex NAMED(R"(^([A-Za-z_][A-Za-z0-9_]*)=(.*)$)", std::regex::extended);
    vyri2c::List positional;
    vyri2c::NamedArgs named;
    for (std::size_t i = 1; i < words.size(); ++i) {
        std::smatch m;
        bool is_named = std::regex_match(words[i], m, NAMED);
        vyri2c::Value value;
        try {
            value = vyri2c::parse_yaml_node(is_named ? m[2].str() : words[i]);
        } catch (const vyri2c::YamlError& e) {
            // A malformed argument is a wrong call, not a failure of the operation.
            throw vyri2c::UsageError("argument '" + words[i] + "' is not a YAML value: " + e.what());
        }
        if (is_named)
            named.emplace_back(m[1].str(), std::move(value));
        else
            positional.push_back(std::move(value));
    }
    try {
        ctx.out << vyri2c::invoke(*op, positional, named).str() << "\n";
    } catch (const vyri2c::AssertionError& e) {
        // A bare refusal of an encoder gets what the refused argument accepts.
        if (*e.what()) throw;
        vyri2c::NamedArgs given = named;
        for (std::size_t i = 0; i < positional.size(); ++i) given.emplace_back(op->params[i].name, positional[i]);
        auto reason = vyri2c::encoder_refusal(op->name, given);
        if (!reason) throw;
        throw vyri2c::AssertionError(*reason);
    }
}

}  // namespace

void add_calc_command(CLI::App& app, Context& ctx) {
    auto* cmd = app.add_subcommand("calc", "Run an encoder, decoder or table helper of the VYR58641B: vyrctl calc NAME [ARG ...]");
    cmd->footer(
        "Each ARG is one YAML flow node: 2.5 a float, 2 an integer, true a truth value,\n"
        "\"OFF\" a text, [a, b] a list; name=value passes a named argument.\n\n" + operation_list());
    // Everything after "calc" belongs to the operation, negative numbers included.
    cmd->prefix_command();
    cmd->callback([&ctx, cmd] { calculate(ctx, cmd->remaining()); });
}

}  // namespace vyrctl

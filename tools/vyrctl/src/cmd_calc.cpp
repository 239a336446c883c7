#include <ostream>
#include <regex>

#include "commands.hpp"
#include "vyri2c/errors.hpp"
#include "vyri2c/operations.hpp"
#include "vyri2c/yaml_reader.hpp"

namespace vyrctl {

namespace {

std::string operation_list() {
    std::string text = "Operations:\n";
    for (const auto& op : vyri2c::operations()) {
        text += "  " + op.name + "(";
        for (std::size_t i = 0; i < op.params.size(); ++i) {
            if (i) text += ", ";
            text += op.params[i].name;
            if (op.params[i].default_value) text += "=" + op.params[i].default_value->repr();
        }
        text += ")\n";
    }
    return text;
}

void calculate(Context& ctx, const std::vector<std::string>& words) {
    if (words.empty()) throw vyri2c::UsageError("an operation NAME is required");
    const auto* op = vyri2c::find_operation(words[0]);
    if (!op) throw vyri2c::UsageError("unknown operation '" + words[0] + "'");
    static const std::regex NAMED(R"(^([A-Za-z_][A-Za-z0-9_]*)=(.*)$)", std::regex::extended);
    vyri2c::List positional;
    vyri2c::NamedArgs named;
    for (std::size_t i = 1; i < words.size(); ++i) {
        std::smatch m;
        if (std::regex_match(words[i], m, NAMED))
            named.emplace_back(m[1].str(), vyri2c::parse_yaml_node(m[2].str()));
        else
            positional.push_back(vyri2c::parse_yaml_node(words[i]));
    }
    ctx.out << vyri2c::invoke(*op, positional, named).str() << "\n";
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

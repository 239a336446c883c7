#include <optional>
#include <ostream>
#include <string_view>
#include <utility>

#include "vyri2c/core/closest_name.hpp"
#include "commands.hpp"
#include "register_codes.hpp"
#include "vyri2c/config/encoder_arguments.hpp"
#include "vyri2c/config/refusal_messages.hpp"
#include "vyri2c/core/ascii_text.hpp"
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

// "name=value" with an identifier for a name; anything else, "[a=1]" or "'x=y'", is a value.
std::optional<std::pair<std::string, std::string_view>> named_argument(std::string_view word) {
    const auto equals = word.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string_view name = word.substr(0, equals);
    if (!vyri2c::is_identifier(name)) return std::nullopt;
    return std::pair{std::string(name), word.substr(equals + 1)};
}

std::string unknown_operation(const std::string& name) {
    std::vector<std::string> names;
    for (const auto& op : vyri2c::operations()) names.push_back(op.name);
    std::string message = "unknown operation '" + name + "'";
    if (auto meant = vyri2c::closest_name(name, names)) message += "; did you mean '" + *meant + "'?";
    return message;
}

std::string usage_hint(const vyri2c::Operation* op) {
    const std::string help = "'vyrctl calc --help' for the operations and their arguments.";
    return op ? "Usage: vyrctl calc " + signature(*op) + "; run " + help : "Run " + help;
}

// A refusal with what the refused argument accepts: a bare one of an encoder or a decoder gets it
// in place of nothing, an encoder's own words get it after them.
std::optional<std::string> explained_refusal(const vyri2c::Operation& op, const vyri2c::List& args,
                                             const std::string& message) {
    vyri2c::NamedArgs given;
    for (std::size_t i = 0; i < args.size(); ++i) given.emplace_back(op.params[i].name, args[i]);
    if (auto refused = vyri2c::encoder_argument_refusal(op.name, given)) {
        if (message.empty()) return vyri2c::refused_value_text(refused->value, refused->accepted);
        return message + "; choose " + vyri2c::accepted_text(refused->accepted, refused->value);
    }
    if (message.empty()) return register_code_refusal(op, args);
    return std::nullopt;
}

void calculate(Context& ctx, const std::vector<std::string>& words) {
    ctx.hint = usage_hint(nullptr);
    if (words.empty()) throw vyri2c::UsageError("an operation NAME is required");
    const auto* op = vyri2c::find_operation(words[0]);
    if (!op) throw vyri2c::UsageError(unknown_operation(words[0]));
    ctx.hint = usage_hint(op);
    vyri2c::List positional;
    vyri2c::NamedArgs named;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const auto name_and_text = named_argument(words[i]);
        vyri2c::Value value;
        try {
            value = vyri2c::parse_yaml_node(name_and_text ? name_and_text->second : words[i]);
        } catch (const vyri2c::YamlError& e) {
            // A malformed argument is a wrong call, not a failure of the operation.
            throw vyri2c::UsageError("argument '" + words[i] + "' is not a YAML value: " + e.what());
        }
        if (name_and_text)
            named.emplace_back(name_and_text->first, std::move(value));
        else
            positional.push_back(std::move(value));
    }
    const vyri2c::List args = vyri2c::bind_arguments(*op, positional, named);
    // A register holds a byte, whatever a decoder would make of a larger number.
    if (auto refusal = register_byte_refusal(*op, args)) throw vyri2c::AssertionError(*refusal);
    try {
        ctx.out << op->call(args).str() << "\n";
    } catch (const vyri2c::AssertionError& e) {
        auto reason = explained_refusal(*op, args, e.what());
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

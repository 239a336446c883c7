/*
 * Runs one of the library's calculation operations from the command line and prints its result.
 * The first word picks the operation; named_argument splits each later word into an optional name
 * and a text, which is parsed as a YAML node and joins either the positional or the named list
 * before call_operation gets both. The hint in ctx is updated along the way, so a thrown error
 * finds the usage text that fits how far the call got.
 */
#include <optional>
#include <ostream>
#include <string_view>
#include <utility>

#include "commands.hpp"
#include "operation_call.hpp"
#include "vyri2c/core/ascii_text.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/registry/operations.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"

namespace vyrctl {

namespace {

std::string operation_list() {
    std::string text = "Operations:\n";
    for (const auto& op : vyri2c::operations()) text += "  " + operation_signature(op) + "\n";
    return text;
}

// "name=value" with an identifier for a name; anything else, "[a=1]" or "'x=y'", is a value.
std::optional<std::pair<std::string, std::string_view>> named_argument(std::string_view word) {
    // The first '=' splits, so "a=b=c" gives the name a and the text "b=c". The name is copied,
    // but the text is a view into the caller's word, which must outlive the result.
    const auto equals = word.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string_view name = word.substr(0, equals);
    if (!vyri2c::is_identifier(name)) return std::nullopt;
    return std::pair{std::string(name), word.substr(equals + 1)};
}

std::string usage_hint(const vyri2c::Operation* op) {
    const std::string help = "'vyrctl calc --help' for the operations and their arguments.";
    return op ? "Usage: vyrctl calc " + operation_signature(*op) + "; run " + help : "Run " + help;
}

void calculate(Context& ctx, const std::vector<std::string>& words) {
    // Set before the first throw: until operation_named has returned, only the general hint can be
    // given.
    ctx.hint = usage_hint(nullptr);
    if (words.empty()) throw vyri2c::UsageError("an operation NAME is required");
    const auto& op = operation_named(words[0]);
    ctx.hint = usage_hint(&op);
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
        // Positional values keep their order on the command line, even with named ones in between.
        if (name_and_text)
            named.emplace_back(name_and_text->first, std::move(value));
        else
            positional.push_back(std::move(value));
    }
    ctx.out << call_operation(op, positional, named).str() << "\n";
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

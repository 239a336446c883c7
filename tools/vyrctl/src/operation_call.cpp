#include "operation_call.hpp"

#include <optional>

#include "register_codes.hpp"
#include "vyri2c/config/encoder_arguments.hpp"
#include "vyri2c/config/refusal_messages.hpp"
#include "vyri2c/core/closest_name.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyrctl {

namespace {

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

}  // namespace

std::string operation_signature(const vyri2c::Operation& op) {
    std::string text = op.name + "(";
    for (std::size_t i = 0; i < op.params.size(); ++i) {
        if (i) text += ", ";
        text += op.params[i].name;
        if (op.params[i].default_value) text += "=" + op.params[i].default_value->repr();
    }
    return text + ")";
}

const vyri2c::Operation& operation_named(const std::string& name) {
    if (const auto* op = vyri2c::find_operation(name)) return *op;
    std::vector<std::string> names;
    for (const auto& op : vyri2c::operations()) names.push_back(op.name);
    std::string message = "unknown operation '" + name + "'";
    if (auto meant = vyri2c::closest_name(name, names)) message += "; did you mean '" + *meant + "'?";
    throw vyri2c::UsageError(message);
}

vyri2c::Value call_operation(const vyri2c::Operation& op, const vyri2c::List& positional,
                             const vyri2c::NamedArgs& named) {
    const vyri2c::List args = vyri2c::bind_arguments(op, positional, named);
    // A register holds a byte, whatever a decoder would make of a larger number.
    if (auto refusal = register_byte_refusal(op, args)) throw vyri2c::AssertionError(*refusal);
    try {
        return op.call(args);
    } catch (const vyri2c::AssertionError& e) {
        auto reason = explained_refusal(op, args, e.what());
        if (!reason) throw;
        throw vyri2c::AssertionError(*reason);
    }
}

}  // namespace vyrctl

/*
 * Works out what a panel parameter shows after a chip reset. CK and DD parameters are decoded from
 * the registers' power-on values, while EN parameters start from the number given in the panel
 * description. A DD result is then matched to the words of its combobox, going through the nearest
 * displayed choice when it is a float. Failures are reported as FormatError with the parameter's
 * id in front, so the reader can find the entry.
 */
#include "vyr_panels/reset_value.hpp"

#include <string>

#include "vyr_panels/format_value.hpp"
#include "vyr_panels/nb_format.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/registry/operations.hpp"

namespace vyr_panels {

using vyri2c::FormatError;
using vyri2c::List;
using vyri2c::Value;

namespace {

// Text is accepted because a description may hold its start values as quoted numbers.
Value as_number(const Value& v, const std::string& what) {
    if (v.is_number()) return v;
    if (v.is_text()) {
        if (auto number = number_from_text(v.as_text())) return *number;
    }
    throw FormatError(what + " is not a number: " + v.repr());
}

int power_on_value(const vyri2c::RegisterSet& registers, const Value& address, const std::string& id) {
    // An address that is no integer and one without a register both end as an empty result, so a
    // single error covers them.
    auto reg = address.is_int() ? registers.get_by_address(static_cast<int>(address.as_int()))
                                : std::nullopt;
    if (!reg) throw FormatError(id + ": no register at address " + address.repr());
    return reg->default_value;
}

// The arguments are built in the order the decoder expects: the power-on bytes in address order,
// then the entries in listed order. Entry numbers come from the "values" of the named parameters
// in the same frame, since after a reset there is no user input to use.
Value decode_power_on(const Value& frame, const Value& param, const std::string& id,
                      const vyri2c::RegisterSet& registers) {
    const Value* address = param.find("register_address");
    const Value* decoder = param.find("register_decoder");
    if (!address || !decoder || !decoder->is_text())
        throw FormatError(id + ": no register address and decoder");
    List args;
    if (address->is_list()) {
        for (const Value& a : address->as_list()) args.emplace_back(power_on_value(registers, a, id));
    } else {
        args.emplace_back(power_on_value(registers, *address, id));
    }
    if (const Value* entries = param.find("register_decoder_entries")) {
        for (const Value& entry_id : entries->as_list()) {
            const Value* entry = frame.find("params")->find(entry_id.str());
            const Value* initial = entry ? entry->find("values") : nullptr;
            if (!initial) throw FormatError(id + ": decoder entry " + entry_id.repr() + " has no value");
            args.push_back(as_number(*initial, id + ": decoder entry " + entry_id.str()));
        }
    }
    return vyri2c::invoke(decoder->as_text(), args);
}

}  // namespace

// Maps a file value back to the word shown for it by comparing both as text, so an integer 1
// matches a text "1". The loop does not stop at a match: when several words share a file value,
// the last one in the table is returned.
std::optional<std::string> combobox_word(const Value& value, const vyri2c::ComboboxToYaml& table) {
    std::optional<std::string> word;
    std::string text = value.str();
    for (const auto& [shown, in_file] : table)
        if (in_file.str() == text) word = shown;
    return word;
}

Value reset_value(const Value& frame, std::string_view yaml_id, const vyri2c::RegisterSet& registers,
                  const vyri2c::ComboboxToYaml& table) {
    std::string id(yaml_id);
    const Value* params = frame.find("params");
    const Value* param = params ? params->find(id) : nullptr;
    const Value* type = param ? param->find("type") : nullptr;
    if (!type) throw FormatError(id + ": no such parameter in the frame");
    if (*type == Value("CK")) return decode_power_on(frame, *param, id, registers);
    if (*type == Value("EN")) {
        const Value* initial = param->find("values");
        if (!initial) throw FormatError(id + ": no initial value");
        const Value* nb_format = param->find("nb_format");
        // Without a format the initial value is shown as written, and it need not be a number.
        if (!nb_format) return Value(initial->str());
        const Value number = as_number(*initial, id);
        try {
            return Value(format_value(number, nb_format->str()));
        } catch (const FormatError& e) {
            throw FormatError(id + ": " + e.what());
        }
    }
    // CK and EN have returned by now, so what leaves here is a type with no reset value of its
    // own, such as TX.
    if (*type != Value("DD")) return Value();
    Value result = decode_power_on(frame, *param, id, registers);
    // A decoded float seldom equals a listed choice exactly. For 0.52 and the choices "0.4", "0.5"
    // and "0.6" the distances are about 0.12, 0.02 and 0.08, so "0.5" is picked.
    if (result.is_float()) {
        std::vector<std::string> choices = displayed_choices(*param);
        try {
            // nearest_choice throws on an empty list before the subscript is applied, so there is
            // no access outside it.
            result = Value(choices[nearest_choice(result.as_float(), choices)]);
        } catch (const FormatError& e) {
            throw FormatError(id + ": " + e.what());
        }
    }
    // The lookup comes after the snapping, so the table sees the choice's text and not the raw
    // float. A value without a word in the table is shown as its own text.
    if (auto word = combobox_word(result, table)) return Value(*word);
    return Value(result.str());
}

}  // namespace vyr_panels

/*
 * Collects the parameters that have a decoder and computes their values from a block of register
 * bytes. A PanelParam is a light view: it points at its frame and its description instead of
 * copying them. decode_param gathers the bytes at the parameter's addresses, adds numbers supplied
 * by a callback where needed, and invokes the named operation.
 */
#include "vyr_panels/param_decoding.hpp"

#include "vyri2c/core/errors.hpp"
#include "vyri2c/registry/operations.hpp"

namespace vyr_panels {

using vyri2c::FormatError;
using vyri2c::List;
using vyri2c::Value;

bool PanelParam::writable() const {
    const Value* rw = param->find("read-write");
    return rw && rw->is_text() && rw->as_text().find('w') != std::string::npos;
}

// The unit is whatever stands between the last "(" and the last ")" of the name. In "VAC (mV)"
// these are at 4 and 7, so two characters from position 5 give "mV". Without such a pair, or with
// the last ")" before the last "(", the unit is empty.
std::string PanelParam::unit() const {
    const Value* name = param->find("name");
    if (!name || !name->is_text()) return {};
    const std::string& label = name->as_text();
    const auto open = label.rfind('(');
    const auto close = label.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return {};
    return label.substr(open + 1, close - open - 1);
}

std::vector<PanelParam> decoded_params(const Value& frame_configs) {
    std::vector<PanelParam> params;
    for (const Value& frame : frame_configs.as_list()) {
        // The stored pointers refer into frame_configs, which must outlive the result and must not
        // be changed meanwhile. The frames are expected to have a "params" mapping already.
        for (const auto& [id, param] : frame.find("params")->as_map()) {
            if (param.find("register_decoder")) params.push_back({&frame, id.str(), &param});
        }
    }
    return params;
}

// A single integer becomes a list of one, so callers handle both forms alike. The listed order is
// kept because it becomes the decoder's argument order.
std::vector<int> register_addresses(const PanelParam& param) {
    const Value* address = param.param->find("register_address");
    const auto wrong = [&] {
        return FormatError(param.yaml_id +
                           " parameter wrongly configured: register address must be either an int or a list of int");
    };
    if (address && address->is_int()) return {static_cast<int>(address->as_int())};
    if (!address || !address->is_list()) throw wrong();
    std::vector<int> addresses;
    for (const Value& a : address->as_list()) {
        if (!a.is_int()) throw wrong();
        addresses.push_back(static_cast<int>(a.as_int()));
    }
    return addresses;
}

Value decode_param(const PanelParam& param, const std::vector<int>& bytes, const EntryNumber& entry_number) {
    const auto addresses = register_addresses(param);
    List args;
    for (int address : addresses) {
        // The vector is indexed by register address, so a block of 16 bytes serves addresses 0 to
        // 15. The negative test must come before the cast, which would turn -1 into a huge index.
        if (address < 0 || static_cast<std::size_t>(address) >= bytes.size())
            throw FormatError(param.yaml_id + ": register address " + std::to_string(address) +
                              " lies outside the bytes read");
        args.emplace_back(bytes[static_cast<std::size_t>(address)]);
    }
    if (const Value* entries = param.param->find("register_decoder_entries"); entries && addresses.size() == 1) {
        for (const Value& entry : entries->as_list()) args.push_back(entry_number(entry.str()));
    }
    return vyri2c::invoke(param.param->find("register_decoder")->as_text(), args);
}

}  // namespace vyr_panels

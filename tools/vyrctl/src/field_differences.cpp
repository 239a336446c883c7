#include "field_differences.hpp"

#include <algorithm>
#include <map>
#include <optional>

#include "refused_codes.hpp"
#include "vyri2c/registry/operations.hpp"

namespace vyrctl {

namespace {

using vyri2c::Value;
using Outcome = std::optional<Value>;

// The decoder's result, or nothing for a code that it refuses.
Outcome outcome(const vyr_panels::PanelParam& param, const std::vector<int>& bytes,
                const vyr_panels::EntryNumber& entries) {
    return unless_refused([&] { return vyr_panels::decode_param(param, bytes, entries); });
}

// The bits of each of its registers (in argument order) that the decoder reads: those whose flip
// changes its outcome for some codes. Every combination of its registers is decoded once, as a
// field may show only in some of them (a level whose lowest codes all mean 0 V); at most two
// registers, which is all a setting spans.
std::vector<int> field_masks(const vyr_panels::PanelParam& param, const std::vector<int>& addresses,
                             const vyr_panels::EntryNumber& entries) {
    std::vector<int> masks(addresses.size(), 0);
    if (addresses.empty() || addresses.size() > 2) return masks;
    // decode_param's arguments, called directly: a setting of two registers takes 65536 calls.
    const vyri2c::Operation* decoder = vyri2c::find_operation(param.param->find("register_decoder")->as_text());
    vyri2c::List args(addresses.size(), Value(0));
    if (const Value* names = param.param->find("register_decoder_entries"); names && addresses.size() == 1)
        for (const Value& name : names->as_list()) args.push_back(entries(name.str()));
    const std::size_t combinations = std::size_t{1} << (8 * addresses.size());
    std::vector<Outcome> outcomes(combinations);
    for (std::size_t code = 0; code < combinations; ++code) {
        for (std::size_t i = 0; i < addresses.size(); ++i) args[i] = static_cast<int>((code >> (8 * i)) & 0xFF);
        outcomes[code] = unless_refused([&] { return decoder->call(args); });
    }
    for (std::size_t code = 0; code < combinations; ++code) {
        for (std::size_t i = 0; i < addresses.size(); ++i) {
            for (int bit = 0; bit < 8; ++bit) {
                const std::size_t flipped = code ^ (std::size_t{1} << (8 * i + static_cast<std::size_t>(bit)));
                if (!(masks[i] & (1 << bit)) && outcomes[code] != outcomes[flipped]) masks[i] |= 1 << bit;
            }
        }
    }
    return masks;
}

bool compared_register(const vyri2c::RegisterSet& registers, int address) {
    const auto reg = registers.get_by_address(address);
    return reg && reg->writable() && reg->name != "CTRL";
}

}  // namespace

ImageDifferences field_differences(const Value& frame_configs, const vyri2c::RegisterSet& registers,
                                   const std::vector<int>& first, const std::vector<int>& second,
                                   const vyr_panels::EntryNumber& entries, const SettingFilter& compared) {
    const auto at = [](int a) { return static_cast<std::size_t>(a); };
    // The differing bits of each register not yet found in a setting's field.
    std::map<int, int> untold;
    for (const auto& reg : registers.get_register_list())
        if (compared_register(registers, reg.address) && first[at(reg.address)] != second[at(reg.address)])
            untold[reg.address] = first[at(reg.address)] ^ second[at(reg.address)];

    ImageDifferences differences;
    for (const auto& param : vyr_panels::decoded_params(frame_configs)) {
        if (!param.writable() || !compared(param)) continue;
        const auto addresses = vyr_panels::register_addresses(param);
        std::vector<int> changed;
        for (int address : addresses)
            if (compared_register(registers, address) && first[at(address)] != second[at(address)])
                changed.push_back(address);
        if (changed.empty()) continue;
        bool differs = outcome(param, first, entries) != outcome(param, second, entries);
        // Needed only for bits that no earlier setting has shown to be its own.
        std::optional<std::vector<int>> masks;
        for (std::size_t i = 0; i < addresses.size(); ++i) {
            const int address = addresses[i];
            if (std::find(changed.begin(), changed.end(), address) == changed.end() || !untold[address]) continue;
            if (!masks) masks = field_masks(param, addresses, entries);
            if (!(untold[address] & (*masks)[i])) continue;
            untold[address] &= ~(*masks)[i];
            differs = true;
        }
        if (differs) differences.settings.push_back({param, changed});
    }
    for (const auto& [address, bits] : untold)
        if (bits) differences.other_addresses.push_back(address);
    return differences;
}

}  // namespace vyrctl

#include "vyri2c/config/vyrxxxxx_controller.hpp"

#include <cstdint>
#include <iostream>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "vyri2c/core/errors.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"

namespace vyri2c {

namespace {

// One ENTER per combination: more than this is no sweep anyone steps through.
constexpr std::uint64_t MAX_SWEEP_COMBINATIONS = 1'000'000;

// The product of the swept list lengths; an empty list anywhere leaves nothing to sweep, whatever
// its place. ValueError when the product passes the limit (or 64 bits), before anything is written.
std::uint64_t sweep_combinations(const Map& entries, const std::vector<std::size_t>& swept) {
    for (std::size_t i : swept)
        if (entries[i].value.as_list().empty()) return 0;
    std::uint64_t combinations = swept.empty() ? 0 : 1;
    bool overflow = false;
    for (std::size_t i : swept) {
        const std::uint64_t length = entries[i].value.as_list().size();
        overflow = overflow || __builtin_mul_overflow(combinations, length, &combinations);
    }
    if (overflow || combinations > MAX_SWEEP_COMBINATIONS) {
        const std::string count = overflow
                                      ? fmt::format("more than {}", std::numeric_limits<std::uint64_t>::max())
                                      : std::to_string(combinations);
        throw ValueError(fmt::format("The sweep has {} combinations; at most {} can be stepped through", count,
                                     MAX_SWEEP_COMBINATIONS));
    }
    return combinations;
}

}  // namespace

VYRxxxxx_Controller::VYRxxxxx_Controller(I2cDriver* bridge)
    : VYRxxxxx_Controller(bridge, RegConfig()) {}

VYRxxxxx_Controller::VYRxxxxx_Controller(I2cDriver* bridge, RegisterSetConfig image)
    : i2c_interface(bridge), cfg(std::move(image)) {}

Value VYRxxxxx_Controller::read_yaml(const std::filesystem::path& yaml_file) {
    return read_yaml_file(yaml_file);
}

void VYRxxxxx_Controller::apply_yaml_config(const Value&) {}

void VYRxxxxx_Controller::loop_configs(Value& yaml_cfg) { loop_configs(yaml_cfg, std::cin, std::cout); }

void VYRxxxxx_Controller::loop_configs(Value& yaml_cfg, std::istream& in, std::ostream& out) {
    if (!yaml_cfg.is_map()) throw FormatError("The sweep needs a mapping of keys to values");
    Map& entries = yaml_cfg.as_map();
    std::vector<std::size_t> swept;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].value.is_list()) swept.push_back(i);
        else entries[i].value = List{entries[i].value};
    }

    auto line = [&](const Value& key, const std::string& shown) {
        out << '\t' << fmt::format("{:<30}", key.str()) << ": " << shown << '\n';
    };
    const std::uint64_t combinations = sweep_combinations(entries, swept);
    out << "The following parameters are being swept:\n";
    for (std::size_t i : swept) line(entries[i].key, entries[i].value.repr());
    out << "\t-> " << combinations << " combinations\n\n";

    bool any_empty = false;
    for (const auto& entry : entries) any_empty = any_empty || entry.value.as_list().empty();
    std::vector<std::size_t> choice(entries.size(), 0);
    for (bool more = !any_empty; more;) {
        Map current;
        for (std::size_t i = 0; i < entries.size(); ++i)
            current.push_back({entries[i].key, entries[i].value.as_list()[choice[i]]});
        apply_yaml_config(Value(current));
        i2c_write_config();
        out << "Currently applied setting: (press ENTER to switch to next step):\n";
        for (std::size_t i : swept) line(current[i].key, current[i].value.str());
        out.flush();
        std::string answer;
        if (!std::getline(in, answer))
            throw FileError("Standard input ended before the sweep was done");

        // Odometer step, the last key fastest.
        more = false;
        for (std::size_t i = entries.size(); i-- > 0;) {
            if (++choice[i] < entries[i].value.as_list().size()) {
                more = true;
                break;
            }
            choice[i] = 0;
        }
    }
    out << "Done !\n";
}

void VYRxxxxx_Controller::i2c_write_config() {
    require(i2c_interface != nullptr, "The controller has no I2C bridge");
    i2c_interface->write_n_registers(0, cfg.register_values_to_list());
}

std::vector<int> VYRxxxxx_Controller::i2c_read_config() {
    require(i2c_interface != nullptr, "The controller has no I2C bridge");
    return i2c_interface->read_n_registers(0, static_cast<int>(cfg.size()));
}

}  // namespace vyri2c

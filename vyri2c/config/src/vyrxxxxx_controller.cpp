/*
 * Keeps a register image together with the bridge it is sent over, and writes it, reads it back
 * and sweeps through configurations. For each combination loop_configs first has apply_yaml_config
 * fill the image, then i2c_write_checked_config send and compare it. That order matters, because
 * i2c_write_config sends whatever cfg holds at the time.
 */
#include "vyri2c/config/vyrxxxxx_controller.hpp"

#include <cstdint>
#include <iostream>
#include <string>

#include <fmt/format.h>

#include "vyri2c/config/sweep_combinations.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"

namespace vyri2c {

// Uses this class's own RegConfig even while a derived object is being built; a derived controller
// passes its image to the other constructor.
VYRxxxxx_Controller::VYRxxxxx_Controller(I2cDriver* bridge)
    : VYRxxxxx_Controller(bridge, RegConfig()) {}

VYRxxxxx_Controller::VYRxxxxx_Controller(I2cDriver* bridge, RegisterSetConfig image)
    : i2c_interface(bridge), cfg(std::move(image)) {}

Value VYRxxxxx_Controller::read_yaml(const std::filesystem::path& yaml_file) {
    return read_yaml_file(yaml_file);
}

void VYRxxxxx_Controller::apply_yaml_config(const Value&) {}

void VYRxxxxx_Controller::loop_configs(Value& yaml_cfg) { loop_configs(yaml_cfg, std::cin, std::cout); }

// Changes yaml_cfg in place: plain values become one-element lists and stay so after the return.
void VYRxxxxx_Controller::loop_configs(Value& yaml_cfg, std::istream& in, std::ostream& out,
                                       const ReadBackDescriber& describe) {
    if (!yaml_cfg.is_map()) throw FormatError("The sweep needs a mapping of keys to values");
    Map& entries = yaml_cfg.as_map();
    const std::uint64_t combinations = sweep_combinations(entries);
    std::vector<std::size_t> swept;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The swept entries have to be noted before the wrapping, as afterwards every value is a
        // list.
        if (entries[i].value.is_list()) swept.push_back(i);
        else entries[i].value = List{entries[i].value};
    }

    auto line = [&](const Value& key, const std::string& shown) {
        out << '\t' << fmt::format("{:<30}", key.str()) << ": " << shown << '\n';
    };
    out << "The following parameters are being swept:\n";
    for (std::size_t i : swept) line(entries[i].key, entries[i].value.repr());
    out << "\t-> " << combinations << " combinations\n\n";

    bool any_empty = false;
    // One empty list leaves nothing to combine, so the loop is skipped and the chip is not
    // written.
    for (const auto& entry : entries) any_empty = any_empty || entry.value.as_list().empty();
    std::vector<std::size_t> choice(entries.size(), 0);
    std::uint64_t step = 0;
    for (bool more = !any_empty; more;) {
        Map current;
        for (std::size_t i = 0; i < entries.size(); ++i)
            current.push_back({entries[i].key, entries[i].value.as_list()[choice[i]]});
        const Value applied(current);
        apply_yaml_config(applied);
        // A mismatch throws ReadBackError and ends the sweep, with this step's values already
        // sent.
        i2c_write_checked_config(applied, describe);
        // Which step stands on the chip, and whether another follows, when the user walks away.
        if (++step < combinations)
            out << fmt::format("step {} of {} applied (press ENTER to switch to next step):\n", step, combinations);
        else
            out << fmt::format("step {} of {} applied; that was the last step (press ENTER to finish):\n", step,
                               combinations);
        for (std::size_t i : swept) line(current[i].key, current[i].value.str());
        out.flush();
        std::string answer;
        // A line is awaited after the last step too, so scripted input needs one line per
        // combination.
        if (!std::getline(in, answer))
            throw FileError("Standard input ended before the sweep was done");

        // Odometer step, the last key fastest.
        more = false;
        // Lists of 2 and 3 elements give the choices 0,0 then 0,1 then 0,2 then 1,0 and so on.
        // After 1,2 every index wraps to 0, more stays false and the loop ends.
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

ReadBack VYRxxxxx_Controller::i2c_check_config() { return compare_read_back(cfg, i2c_read_config()); }

void VYRxxxxx_Controller::i2c_write_checked_config(const Value& config, const ReadBackDescriber& describe) {
    i2c_write_config();
    auto read_back = i2c_check_config();
    if (read_back.matches()) return;
    // describe runs only on a mismatch, and before read_back is moved into the error.
    auto lines = describe(read_back, config);
    throw ReadBackError(std::move(read_back), std::move(lines));
}

}  // namespace vyri2c

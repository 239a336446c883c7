// Loading a configuration file onto the write tab: whole, or not at all.
#include <QLabel>

#include <algorithm>
#include <iostream>

#include "config_file_texts.hpp"
#include "vyr_controller/framework/vyr_i2c_gui.hpp"
#include "vyr_panels/choice_refusal.hpp"
#include "vyr_panels/nb_format.hpp"
#include "vyri2c/config/refusal_messages.hpp"
#include "vyri2c/core/native_path.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"

namespace vyr_framework {

namespace {

using vyri2c::Value;

// The comparison is between the text forms of the two values, not the values themselves. A value
// without an entry in the table is shown in its own text form.
std::string combobox_text(const Value& v, const YamlToCombobox& yaml_to_combobox) {
    const auto mapped = std::find_if(yaml_to_combobox.begin(), yaml_to_combobox.end(),
                                     [&v](const auto& entry) { return entry.first.str() == v.str(); });
    return mapped != yaml_to_combobox.end() ? mapped->second : text_form(v);
}

}  // namespace

// Turns the choices as displayed into the values a file would hold, so that a refusal can list
// what to write in the file. A choice without an entry in the table stays as it is.
vyri2c::List VyrI2cGui::file_values(const vyri2c::List& choices) const {
    vyri2c::List values;
    for (const auto& choice : choices) {
        const auto mapped = std::find_if(COMBOBOX_TO_YAML.begin(), COMBOBOX_TO_YAML.end(),
                                         [&choice](const auto& entry) { return entry.first == choice.str(); });
        values.push_back(mapped != COMBOBOX_TO_YAML.end() ? mapped->second : choice);
    }
    return values;
}

// Booleans count as 1 and 0 here, so a check box that allows 0 and 1 also takes true: it becomes
// 1.0 and equals the allowed 1. A text has no number and passes only if it equals an allowed value
// outright.
bool VyrI2cGui::checkbox_takes(const ConfigFrameParam& ctrl, const Value& yaml_value) {
    const auto number = [](const Value& v) -> std::optional<double> {
        if (v.is_bool()) return v.as_bool() ? 1.0 : 0.0;
        if (v.is_number()) return v.as_number();
        return std::nullopt;
    };
    const auto& allowed = ctrl.values.as_list();
    return std::any_of(allowed.begin(), allowed.end(), [&](const Value& a) {
        return a == yaml_value || (number(a) && number(yaml_value) && *number(a) == *number(yaml_value));
    });
}

// Adds no rule for the configuration as a whole, which leaves the verdict to the checks of each
// setting in loaded_file_refusal.
std::optional<std::string> VyrI2cGui::config_refusal(const Value&, const std::vector<vyri2c::RepeatedKey>&) const {
    return std::nullopt;
}

// Answering true for a setting makes loaded_file_refusal skip the check of its drop-down choice,
// for choices that cannot be judged until other settings are in place.
bool VyrI2cGui::choices_follow_other_settings(const std::string&) const { return false; }

// Finds the first reason not to load the file, or nothing if it can be shown whole. It only reads,
// so read_file can call it before any control changes. TX fields are skipped because they are not
// taken from the file; every other setting must be present.
std::optional<std::string> VyrI2cGui::loaded_file_refusal(const Value& config,
                                                          const std::vector<vyri2c::RepeatedKey>& repeated) const {
    if (!config.is_map()) return vyri2c::no_mapping_message();
    if (auto refusal = config_refusal(config, repeated)) return refusal;
    for (const auto& frame : config_frames_write) {
        for (const auto& param : frame->cfg.params) {
            if (param->type == "TX") continue;
            const Value* v = config.find(param->yaml_id);
            if (!v) return vyri2c::missing_key_message(param->yaml_id);
            const auto refused = [&] {
                return vyr_panels::refused_choice_message(param->yaml_id, *v, file_values(param->values.as_list()),
                                                          param->name);
            };
            if (param->type == "CK" && !checkbox_takes(*param, *v)) return refused();
            if (param->type == "DD" && !choices_follow_other_settings(param->yaml_id) &&
                !shown_choice(*param, combobox_text(*v, YAML_TO_COMBOBOX)))
                return refused();
        }
    }
    return std::nullopt;
}

// Copies the file's values into the variables, whose bound views then update the controls. Values
// are set one after another, so a missing key throws with the earlier settings already changed;
// read_file rules that out by checking first.
void VyrI2cGui::apply_configuration(const Value& config, const std::filesystem::path& file) {
    for (const auto& frame : config_frames_write) {
        for (const auto& param : frame->cfg.params) {
            if (param->type == "TX") continue;
            const Value* v = config.find(param->yaml_id);
            if (!v) throw vyri2c::KeyError(param->yaml_id);
            if (param->type == "CK") {
                // A value the check box cannot take ends the load with a reset, before the success
                // message and the label.
                if (!check_checkbox_boolean_values(*param, *v)) {
                    reset_configuration();
                    return;
                }
                // A number ticks the box when it is not zero, so 1 and true give the same result.
                param->bool_variable().set(v->is_bool() ? v->as_bool() : v->as_number() != 0);
            } else if (param->type == "DD") {
                param->text_variable().set(combobox_text(*v, YAML_TO_COMBOBOX));
            } else {
                param->text_variable().set(vyr_panels::displayed_text(*v, param->nb_format));
            }
        }
    }
    std::cout << "Successfully loaded " << vyri2c::path_text(file) << std::endl;
    if (loaded_yaml_label) loaded_yaml_label->setText(QString::fromStdString(LOADED_PREFIX + vyri2c::path_text(file)));
}

// Failures leave as exceptions, not as a dialog: a file that cannot be read or holds no mapping
// throws before any setting is touched.
void VyrI2cGui::load_configuration(const std::filesystem::path& file) {
    const Value config = vyri2c::read_yaml_file(file);
    if (!config.is_map()) throw vyri2c::FormatError(vyri2c::path_text(file) + " holds no mapping of settings");
    apply_configuration(config, file);
}

// Asks for a file, checks it in full and only then applies it. Cancelling the dialog changes
// nothing.
void VyrI2cGui::read_file() {
    const auto file = dialogs_->ask_open_file(YAML_FILES);
    if (!file) return;
    std::optional<std::string> refusal;
    Value config;
    try {
        // Repeated keys are collected while reading, because the finished mapping no longer shows
        // them and config_refusal may want to judge them.
        std::vector<vyri2c::DuplicateKey> duplicates;
        config = vyri2c::read_yaml_file(*file, duplicates);
        refusal = loaded_file_refusal(config, vyri2c::repeated_keys(duplicates));
    } catch (const vyri2c::VyrError& e) {
        // A file that cannot be read ends in the same dialog as one that is refused for its
        // content.
        refusal = vyri2c::describe(e);
    }
    if (refusal) {
        // What is on screen may be the user's unsaved work: a file that cannot be shown whole
        // changes none of it.
        dialogs_->show_error("Error", vyri2c::path_text(*file) + " was not loaded:\n\n" + *refusal +
                                          "\n\nThe settings on screen are unchanged.");
        return;
    }
    // The flag is down while the settings go in one by one, when old and new values are still
    // mixed. The forced callback then runs once on the complete configuration, with from_read_yaml
    // raised for just that call.
    enable_callbacks_write = false;
    apply_configuration(config, *file);
    enable_callbacks_write = true;
    from_read_yaml = true;
    write_variable_callback_force_all();
    from_read_yaml = false;
    update_notebook_dimensions();
}

}  // namespace vyr_framework

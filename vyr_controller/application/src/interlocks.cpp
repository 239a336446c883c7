// The write tab's interlocks applied to the controls, and the read tab's temperatures.
#include <QComboBox>
#include <QScopedValueRollback>

#include <cmath>
#include <iostream>
#include <map>
#include <utility>
#include <string_view>

#include "vyr_controller/application/control_states.hpp"
#include "vyr_controller/application/source_regulation.hpp"
#include "vyr_controller/application/storage_thresholds.hpp"
#include "vyr_controller/application/thermistor_rules.hpp"
#include "vyr_controller/application/vyr58641_gui.hpp"
#include "vyr_controller/framework/control_factories.hpp"
#include "vyr_controller/framework/entry_mark.hpp"
#include "vyr_panels/nb_format.hpp"
#include "vyr_panels/param_decoding.hpp"
#include "vyr_panels/temperatures.hpp"
#include "vyri2c/config/config_check.hpp"

namespace vyr_application {

namespace {

using vyr_framework::ControlsList;

// Combo boxes whose choices the interlocks set themselves: the thresholds follow the thermistor
// and the source-low thresholds their sources' modes.
constexpr std::array<std::string_view, 6> CHECKED_ELSEWHERE = {
    "TEMP_COLD_CHARGE", "TEMP_COLD_DISCHARGE", "TEMP_HOT_CHARGE", "TEMP_HOT_DISCHARGE", "SRC1_LOW", "SRC2_LOW"};

constexpr std::array<const char*, 4> THERMISTOR_ENTRIES = {"RTH0", "BETA", "RDIV", "T0"};

// Throws KeyError for an unknown id, so callers use the result without a null check.
vyr_framework::ConfigFrameParam& control(const ControlsList& controls_list, std::string_view id) {
    auto* found = controls_list.get_control_from_yaml_id(id);
    if (found == nullptr) throw vyri2c::KeyError(std::string(id));
    return *found;
}

const std::string& text(const ControlsList& controls_list, std::string_view id) {
    return control(controls_list, id).text_variable().get();
}

// The write runs the variable's traces, which is how one interlock sets off another. Where that is
// unwanted, the caller clears enable_callbacks_write around it.
void set_text(const ControlsList& controls_list, std::string_view id, std::string value) {
    control(controls_list, id).text_variable().set(std::move(value));
}

// Any text other than "Disable" counts as on, an empty one included. The 5 V charger's callback
// compares with "Enable" instead.
bool enabled(const ControlsList& controls_list, std::string_view id) { return text(controls_list, id) != "Disable"; }

void apply_states(const ControlStates& states, const ControlsList& controls_list) {
    for (const auto& [id, state] : states) vyr_framework::widget_disable_and_gray(id, controls_list, state);
}

// Empty when the text does not parse as a number; the callers then leave their rule for a later
// change.
std::optional<double> number(const ControlsList& controls_list, std::string_view id) {
    const auto value = vyr_panels::number_from_text(text(controls_list, id));
    if (!value) return std::nullopt;
    return value->as_number();
}

// The texts as the combo box shows them, the selected one in its variable.
void set_choices(vyr_framework::ConfigFrameParam& param, const ThresholdChoices& choices) {
    // Start-up runs this once per thermistor entry with the same network; refilling the box with
    // the same hundreds of items each time shows in the start-up time.
    const bool same = param.values.is_list() && param.values.as_list() == choices.texts;
    // The comparison with the old list has to come before this assignment, or the box would never
    // be refilled.
    param.values = vyri2c::Value(choices.texts);
    // Null when the control has no widget or the widget is no combo box; the stored list and the
    // text are updated all the same.
    auto* box = dynamic_cast<QComboBox*>(param.control);
    if (box && !same) {
        box->clear();
        for (const auto& choice : choices.texts) box->addItem(QString::fromStdString(choice.as_text()));
    }
    // Last, because clearing and refilling the box disturbs its selection. An index outside the
    // list makes at() throw instead of showing a wrong threshold.
    param.text_variable().set(choices.texts.at(choices.selected).as_text());
}

}  // namespace

// Runs the interlock that belongs to the changed setting, then checks the setting's own combo box.
// The interlock goes first, so the check sees the text that the interlock left, for instance
// storage thresholds that were put back.
void VYR58641_GUI::variable_callback(const std::string& variable_id, const std::string&, const std::string&,
                                     const ControlsList& controls_list) {
    // An unset flag counts as off, so no interlock runs until it has been set to true. The
    // interlocks also clear it for a while to write controls without being called again.
    if (!enable_callbacks_write.value_or(false)) return;
    const auto yaml_id = yaml_id_from_variable(variable_id);
    if (!yaml_id) return;
    const std::string& id = *yaml_id;
    if (id == "SRC1_MODE" || id == "SRC2_MODE") {
        srcx_reg_callback(id, controls_list);
    } else if (id == "BOOST1_ENABLE" || id == "BOOST2_ENABLE") {
        boostx_callback(id, controls_list);
    } else if (id == "VOVDIS" || id == "VCHRDY" || id == "VOVCH" || id == "VCHRDYBUCK") {
        sto_thresholds_callback(id, controls_list);
    } else if (id == "BUCK_VLOAD") {
        load_callback(controls_list);
    } else if (id == "APM_SRC1_ENABLE" || id == "APM_SRC2_ENABLE" || id == "APM_LOAD_ENABLE" || id == "APM_CHG5VEN") {
        apm_callback(controls_list);
    } else if (id == "CHG5V_EN" || id == "CHG5V_CVEN") {
        chg5v_callback(controls_list);
    } else if (id == "TEMP_ENABLE") {
        temperature_enable_callback(controls_list);
    } else if (id == "RTH0" || id == "BETA" || id == "RDIV" || id == "T0") {
        temperature_config_callback(id, controls_list);
    }
    auto* changed = controls_list.get_control_from_yaml_id(id);
    // Settings typed into an entry have no list of choices to check against.
    if (!changed || changed->type != "DD") return;
    if (std::find(CHECKED_ELSEWHERE.begin(), CHECKED_ELSEWHERE.end(), id) != CHECKED_ELSEWHERE.end()) return;
    check_combobox_float_values(*changed);
}

// Carries out for one source what source_regulation decides from the boost, the mode and the low
// threshold. It must be given a mode id: anything but SRC1_MODE is taken as source 2. Two things
// last between calls for each source, the remembered low threshold and whether the threshold is
// pinned at present.
void VYR58641_GUI::srcx_reg_callback(const std::string& yaml_id, const ControlsList& controls_list) {
    const int n = yaml_id == "SRC1_MODE" ? 1 : 2;
    const std::string suffix = std::to_string(n);
    const std::string low_id = "SRC" + suffix + "_LOW";
    std::string& remembered = n == 1 ? src1_low_value : src2_low_value;
    bool& pinned = src_low_pinned_[n - 1];

    const SourceRegulation rule =
        source_regulation(enabled(controls_list, "BOOST" + suffix + "_ENABLE"),
                          text(controls_list, yaml_id) == "Constant Voltage", text(controls_list, low_id), pinned,
                          remembered, from_read_yaml);
    // Stored before the switch, since the Check case passes this new value on to
    // mppt_low_threshold.
    remembered = rule.remembered;
    switch (rule.low) {
        case SourceLow::Keep:
            break;
        case SourceLow::Pin:
            // Callbacks can stay on here: variable_callback has no interlock for the source-low
            // thresholds and skips their combo-box check.
            set_text(controls_list, low_id, CONSTANT_VOLTAGE_LOW);
            vyr_framework::widget_disable_and_gray(low_id, controls_list, DISABLED);
            pinned = true;
            break;
        case SourceLow::Refuse: {
            dialogs().show_error("Error", source_low_refusal(low_id));
            // The box is answered before the controls change. Callbacks are then off around the
            // reset, and the pin is dropped because the threshold it stood for is given up with
            // the configuration.
            from_read_yaml = false;
            enable_callbacks_write = false;
            pinned = false;
            reset_configuration();
            enable_callbacks_write = true;
            break;
        }
        case SourceLow::Check: {
            vyr_framework::widget_disable_and_gray(low_id, controls_list, READONLY);
            enable_callbacks_write = false;
            // The pin ends here, but its old state is still needed: it tells mppt_low_threshold
            // whether the text now shown is the pinned value or one chosen for MPPT.
            const bool was_pinned = std::exchange(pinned, false);
            // If the check fails, the text and the remembered threshold are left as they are at
            // this point.
            if (check_combobox_float_values(control(controls_list, low_id))) {
                remembered = mppt_low_threshold(from_read_yaml, was_pinned, text(controls_list, low_id), remembered);
                set_text(controls_list, low_id, remembered);
            }
            enable_callbacks_write = true;
            break;
        }
    }
    // Applied after each of the cases, so the level and MPPT fields match the mode even when the
    // low threshold was kept or refused.
    vyr_framework::widget_disable_and_gray("SRC" + suffix + "_LVL", controls_list, rule.level_state);
    for (const char* field : {"_MPPT_RATIO", "_MPPT_WAIT", "_MPPT_PERIOD"})
        vyr_framework::widget_disable_and_gray("SRC" + suffix + field, controls_list, rule.mppt_state);
}

// Sets the states that depend on the boost alone, then hands over to the source's mode for the
// rest.
void VYR58641_GUI::boostx_callback(const std::string& yaml_id, const ControlsList& controls_list) {
    const int n = yaml_id == "BOOST1_ENABLE" ? 1 : 2;
    const bool on = enabled(controls_list, yaml_id);
    for (const auto& [id, state] : boost_states(n, on)) {
        // A control that is absent from this list is skipped, where control() would throw.
        if (controls_list.get_control_from_yaml_id(id) != nullptr)
            vyr_framework::widget_disable_and_gray(id, controls_list, state);
    }
    // Needed after switching on, because boost_states says nothing of the level and MPPT fields in
    // that case. When switching off they are already in its list, and the remembered low threshold
    // is left for the next time.
    if (on) srcx_reg_callback("SRC" + std::to_string(n) + "_MODE", controls_list);
}

// Judges the four storage thresholds and the load voltage together, whichever of the thresholds
// changed, because their order matters and not one value alone.
void VYR58641_GUI::sto_thresholds_callback(const std::string&, const ControlsList& controls_list) {
    // Skipped while the storage settings are being reset, and where VOVDIS is not a drop-down.
    if (reset_sto_elmt_cfg || control(controls_list, "VOVDIS").type != "DD") return;
    const auto vovdis = number(controls_list, "VOVDIS");
    const auto vchrdy = number(controls_list, "VCHRDY");
    const auto vchrdybuck = number(controls_list, "VCHRDYBUCK");
    const auto vovch = number(controls_list, "VOVCH");
    const auto vload = load_voltage(text(controls_list, "BUCK_VLOAD"));
    // A value that is no number is the combo-box check's to report, which follows.
    if (!vovdis || !vchrdy || !vchrdybuck || !vovch || !vload) return;
    const auto refusal = storage_refusal({*vovdis, *vchrdy, *vovch, *vchrdybuck, *vload}, chip());
    if (!refusal) return;
    dialogs().show_error("Error", refusal->message);
    // The four resets belong together. With callbacks on, the first write would start this check
    // again on a mix of new and old thresholds and could refuse it.
    enable_callbacks_write = false;
    set_text(controls_list, "VOVDIS", refusal->reset.vovdis);
    set_text(controls_list, "VCHRDY", refusal->reset.vchrdy);
    set_text(controls_list, "VOVCH", refusal->reset.vovch);
    set_text(controls_list, "VCHRDYBUCK", refusal->reset.vchrdybuck);
    enable_callbacks_write = true;
}

void VYR58641_GUI::load_callback(const ControlsList& controls_list) {
    // A zero voltage and "OFF" mean the same to the controls, so the text is brought to one form
    // first and read again below.
    if (shows_zero_load(text(controls_list, "BUCK_VLOAD"))) set_text(controls_list, "BUCK_VLOAD", "OFF");
    const std::string& load = text(controls_list, "BUCK_VLOAD");
    apply_states(buck_states(load == "OFF"), controls_list);
    const auto vload = load_voltage(load);
    const auto vchrdybuck = number(controls_list, "VCHRDYBUCK");
    // Equality is refused too: a load of 2.5 V with VCHRDYBUCK at 2.5 V goes on to the correction,
    // while 2.2 V returns here.
    if (!vload || !vchrdybuck || *vload < *vchrdybuck) return;
    // The threshold gives way and the chosen load stands. Callbacks are still on, so the new
    // threshold passes through the storage check as well.
    set_text(controls_list, "VCHRDYBUCK", vchrdybuck_above_load(chip()));
    dialogs().show_error("Error", VLOAD_MESSAGE);
}

void VYR58641_GUI::apm_callback(const ControlsList& controls_list) {
    apply_states(apm_states(enabled(controls_list, "APM_SRC1_ENABLE"), enabled(controls_list, "APM_SRC2_ENABLE"),
                     enabled(controls_list, "APM_LOAD_ENABLE"), enabled(controls_list, "APM_CHG5VEN")),
          controls_list);
}

void VYR58641_GUI::chg5v_callback(const ControlsList& controls_list) {
    const bool charger = text(controls_list, "CHG5V_EN") == "Enable";
    // Done before the states are worked out, so that a charger switched off cannot leave constant
    // voltage enabled behind greyed controls.
    if (!charger) set_text(controls_list, "CHG5V_CVEN", "Disable");
    apply_states(chg5v_states(charger, text(controls_list, "CHG5V_CVEN") == "Enable"), controls_list);
}

void VYR58641_GUI::temperature_enable_callback(const ControlsList& controls_list) {
    apply_states(temperature_enable_states(enabled(controls_list, "TEMP_ENABLE")), controls_list);
}

// Recomputes the choices of the four temperature thresholds when a thermistor entry changes,
// keeping each as near as its list allows to what the user asked for.
void VYR58641_GUI::temperature_config_callback(const std::string& yaml_id, const ControlsList& controls_list) {
    auto& entry = control(controls_list, yaml_id);
    const auto refusal = thermistor_entry_refusal(yaml_id, entry.text_variable().get());
    // Also called without a refusal, which takes the mark off an entry that has become valid.
    if (entry.control) vyr_framework::mark_entry(*entry.control, refusal);
    // A half-typed text is left as it is; the rule applies once the user leaves the entry.
    if (refusal) return;
    const auto network = thermistor_network(text(controls_list, "RDIV"), text(controls_list, "RTH0"),
                                            text(controls_list, "BETA"), text(controls_list, "T0"));
    // The changed entry is valid by now, but one of the other three may still be half typed.
    if (!network) return;
    const auto temperatures = vyr_panels::temperatures_from_config(network->rdiv, network->rth0, network->beta,
                                                                   network->t0);
    // Keeps the writes below from being recorded as the user's targets. The old value comes back
    // on each way out, an exception included.
    const QScopedValueRollback<bool> updating(updating_thresholds_, true);
    for (const char* id : TEMPERATURE_THRESHOLDS) {
        auto& threshold = control(controls_list, id);
        const auto known = threshold_targets_.find(id);
        // The recorded target comes before the shown text. If 60 was asked for and one network
        // offers 59.7, the next network is searched for 60 again, so rounding does not add up from
        // change to change.
        const auto target = known != threshold_targets_.end() ? std::optional(known->second) : number(controls_list, id);
        if (!target) continue;
        if (const auto choices = threshold_choices(temperatures, *target, threshold.nb_format))
            set_choices(threshold, *choices);
    }
}

// Called when the user leaves an entry. False means that the text was refused and replaced by the
// default; other entries, valid texts and an empty text give true.
bool VYR58641_GUI::entry_finished(vyr_framework::ConfigFrameParam& entry) {
    const bool thermistor = std::find(THERMISTOR_ENTRIES.begin(), THERMISTOR_ENTRIES.end(), entry.yaml_id) !=
                            THERMISTOR_ENTRIES.end();
    const std::string typed = entry.text_variable().get();
    if (!thermistor || typed.empty()) return true;
    const auto refusal = thermistor_entry_refusal(entry.yaml_id, typed);
    if (!refusal) return true;
    std::cout << ENTRY_VALUE_ERROR << std::endl;
    const std::string back = vyr_framework::entry_default_text(entry);
    // Through the interlocks, so that the thresholds follow the default network.
    entry.text_variable().set(back);
    dialogs().show_error("Error", *refusal + "\n\n" + entry.yaml_id + " is back to its default, " + back + ".");
    return false;
}

// Remembers for each threshold the temperature last chosen by the user, apart from the nearest
// choice that the present network can show.
void VYR58641_GUI::follow_threshold_targets() {
    for (const char* id : TEMPERATURE_THRESHOLDS) {
        auto& threshold = control(controls_list_write, id);
        // Holds the control by reference, so the control has to live as long as its variable's
        // trace.
        const auto follow = [this, &threshold] {
            if (updating_thresholds_) return;
            if (const auto target = vyr_panels::number_from_text(threshold.text_variable().get()))
                threshold_targets_.insert_or_assign(threshold.yaml_id, target->as_number());
        };
        // Records the text already there, so the first change of network has a target even if the
        // user has not touched the threshold.
        follow();
        threshold.text_variable().trace_add([follow](const std::string&, const std::string&, const std::string&) { follow(); });
    }
}

std::optional<std::string> VYR58641_GUI::config_refusal(const vyri2c::Value& config,
                                                        const std::vector<vyri2c::RepeatedKey>& repeated) const {
    // A refusal of the configuration as a whole comes first; otherwise the first broken rule is
    // reported and the others wait for the next check.
    auto check = vyri2c::check_vyr58641b_config(config, repeated);
    if (check.refusal) return check.refusal;
    if (!check.rule_breaks.empty()) return check.rule_breaks.front();
    return std::nullopt;
}

bool VYR58641_GUI::choices_follow_other_settings(const std::string& yaml_id) const {
    return std::find(TEMPERATURE_THRESHOLDS.begin(), TEMPERATURE_THRESHOLDS.end(), yaml_id) !=
           TEMPERATURE_THRESHOLDS.end();
}

// Shows the read-back thresholds as temperatures, using the thermistor entries of the read tab. If
// the entries give no usable temperature, they go back to their defaults and the conversion runs
// again.
void VYR58641_GUI::temperature_read_callback(const std::string&, const std::string&, const std::string&) {
    // The bytes of the last read are kept, so a changed entry needs no new read of the chip.
    // Before the first read there is nothing to convert.
    if (resetting_read_entries_ || !last_read_reg_values || !*last_read_reg_values) return;
    std::map<std::string, vyri2c::Value> numbers;
    for (const char* id : THERMISTOR_ENTRIES) {
        const auto value = vyr_panels::number_from_text(text(controls_list_read, id));
        // A half-typed entry leaves the shown temperatures alone.
        if (!value) return;
        numbers.emplace(id, *value);
    }
    // All temperatures are worked out before the first is shown, so a failure part way never
    // leaves values from two networks side by side.
    if (const auto temperatures = read_tab_temperatures(**last_read_reg_values, numbers)) {
        for (const auto& [threshold, shown] : *temperatures) threshold->text_variable().set(shown);
        return;
    }
    dialogs().show_error("Value Error", READ_ENTRIES_RESET);
    {
        // Each write below would otherwise run this callback on a network that is part default and
        // part rejected. The block ends before the call that follows, which therefore gets past
        // the guard.
        const QScopedValueRollback<bool> resetting(resetting_read_entries_, true);
        for (const auto& [id, value] : {std::pair{"RTH0", RTH0}, {"BETA", BETA}, {"RDIV", RDIV}, {"T0", T0}}) {
            auto& entry = control(controls_list_read, id);
            entry.text_variable().set(vyr_panels::displayed_text(vyri2c::Value(value), entry.nb_format));
        }
    }
    temperature_read_callback({}, {}, {});
}

// Pairs each threshold control with its text but writes nothing. One temperature that cannot be
// decoded makes the whole result empty.
std::optional<std::vector<std::pair<vyr_framework::ConfigFrameParam*, std::string>>>
VYR58641_GUI::read_tab_temperatures(const std::vector<int>& bytes, const std::map<std::string, vyri2c::Value>& numbers) {
    const auto entry_number = [&numbers](const std::string& id) { return numbers.at(id); };
    std::vector<std::pair<vyr_framework::ConfigFrameParam*, std::string>> shown;
    for (const char* id : TEMPERATURE_THRESHOLDS) {
        for (const auto& frame : config_frames_read) {
            const vyri2c::Value* params = frame->cfg_dict.find("params");
            const vyri2c::Value* param = params ? params->find(id) : nullptr;
            // The threshold belongs to some other frame.
            if (param == nullptr) continue;
            vyri2c::Value temperature;
            try {
                temperature = vyr_panels::decode_param({&frame->cfg_dict, id, param}, bytes, entry_number);
            } catch (const vyri2c::VyrError&) {
                return std::nullopt;
            }
            // Arithmetic on odd thermistor values can end in infinity or NaN without an exception,
            // so the result is tested as well.
            if (!temperature.is_number() || !std::isfinite(temperature.as_number())) return std::nullopt;
            auto& threshold = control(controls_list_read, id);
            shown.emplace_back(&threshold, vyr_panels::displayed_text(temperature, threshold.nb_format));
        }
    }
    return shown;
}

}  // namespace vyr_application

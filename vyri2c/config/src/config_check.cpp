#include "vyri2c/config/config_check.hpp"

#include <algorithm>
#include <utility>

#include "vyri2c/config/encoder_arguments.hpp"
#include "vyri2c/config/key_spelling.hpp"
#include "vyri2c/config/refusal_messages.hpp"
#include "vyri2c/config/storage_threshold_rules.hpp"
#include "vyri2c/config/sweep_combinations.hpp"
#include "vyri2c/config/vyr58641b_config_keys.hpp"
#include "vyri2c/config/vyr58641b_controller.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/core/number_text.hpp"

namespace vyri2c {

namespace {

using Read = ConfigKeyRead;

constexpr const char* SOURCE_MODE_WORDS[] = {CONSTANT_VOLTAGE_MODE, "MPPT", "ZMPP"};

std::string key_text(const Value& key) { return key.is_text() ? key.as_text() : key.str(); }

bool branch_taken(const Read& read, const Value& c) {
    if (read.branch == Read::Branch::Always) return true;
    bool constant = *c.find(read.mode_key) == Value(CONSTANT_VOLTAGE_MODE);
    return constant == (read.branch == Read::Branch::ConstantVoltage);
}

// The image also takes a byte as given, but the value means an enable.
AcceptedValues truth_value() {
    AcceptedValues a;
    a.kind = AcceptedValues::Kind::Truth;
    return a;
}

bool image_byte(const Value& v) {
    return v.is_bool() || (v.is_int() && v.as_int() >= 0 && v.as_int() <= 255);
}

// The refusal of one step: its first missing key, else its first refused value.
std::optional<std::string> step_refusal(const std::vector<const Read*>& reads, const Value& c,
                                        const std::vector<std::string>& unknown_keys) {
    for (const Read* read : reads)
        if (!c.find(read->key)) return missing_key_message(read->key, similar_key(read->key, unknown_keys));
    std::vector<std::string> encoders;
    for (const Read* read : reads) {
        if (read->use == Read::Use::Stored && !image_byte(*c.find(read->key)))
            return refused_key_message(read->key, *c.find(read->key), truth_value());
        if (read->use == Read::Use::Encoder &&
            std::find(encoders.begin(), encoders.end(), read->encoder) == encoders.end())
            encoders.push_back(read->encoder);
    }
    for (const auto& name : encoders) {
        const Encoder& encoder = *find_encoder(name);
        std::vector<std::optional<Value>> given(encoder.arguments.size());
        std::vector<const Read*> by_argument(encoder.arguments.size(), nullptr);
        for (const Read* read : reads) {
            if (read->encoder != name) continue;
            for (std::size_t i = 0; i < encoder.arguments.size(); ++i) {
                if (encoder.arguments[i].name != read->argument) continue;
                given[i] = *c.find(read->key);
                by_argument[i] = read;
            }
        }
        if (auto refused = refused_argument(encoder, given)) {
            const Read& read = *by_argument[refused->position];
            return refused_key_message(read.key, *c.find(read.key), refused->accepted);
        }
    }
    return std::nullopt;
}

std::optional<std::string> first_refusal(const Value& c, const std::vector<std::string>& unknown_keys) {
    const auto& reads = vyr58641b_config_reads();
    for (auto it = reads.begin(); it != reads.end();) {
        auto end = std::find_if(it, reads.end(), [&](const Read& r) { return r.step != it->step; });
        // The mode is read first, so the branch of the later keys is known when they are.
        std::vector<const Read*> step;
        for (; it != end; ++it) {
            if (!branch_taken(*it, c)) continue;
            step.push_back(&*it);
            if (it->use == Read::Use::Mode && !c.find(it->key)) break;
        }
        if (auto refusal = step_refusal(step, c, unknown_keys)) return refusal;
        it = end;
    }
    return std::nullopt;
}

// The thresholds as the chip gets them: the table entries that the encoders chose.
StorageThresholds thresholds(const RegisterSetConfig& image) {
    const VYR58641B& chip = VYR58641B::get();
    Value vload = chip.BUCKCFG_to_buck_voltage(image["BUCKCFG"].value);
    return {chip.VOVDIS_to_voltage(image["VOVDIS"].value).as_number(),
            chip.VCHRDY_to_voltage(image["VCHRDY"].value).as_number(),
            chip.VOVCH_to_voltage(image["VOVCH"].value).as_number(),
            chip.VCHRDYBUCK_to_voltage(image["VCHRDYBUCK"].value).as_number(),
            parse_float_text(vload.as_text()).value_or(0.0)};
}

// A hot limit below its cold one leaves no temperature at which the chip charges or discharges.
std::vector<std::string> temperature_order_messages(const Value& c) {
    std::vector<std::string> messages;
    for (const auto& [hot_key, cold_key] : {std::pair{"TEMP_HOT_CHARGE", "TEMP_COLD_CHARGE"},
                                            std::pair{"TEMP_HOT_DISCHARGE", "TEMP_COLD_DISCHARGE"}}) {
        const Value& hot = *c.find(hot_key);
        const Value& cold = *c.find(cold_key);
        if (hot.as_number() < cold.as_number())
            messages.push_back(temperature_order_warning(hot_key, hot, cold_key, cold));
    }
    return messages;
}

}  // namespace

std::vector<RepeatedKey> repeated_keys(const std::vector<DuplicateKey>& duplicates) {
    std::vector<RepeatedKey> repeated;
    for (const auto& d : duplicates) {
        const bool known = std::any_of(repeated.begin(), repeated.end(),
                                       [&](const RepeatedKey& r) { return r.key == d.key; });
        if (!known) repeated.push_back({d.key, d.line_kept});
    }
    return repeated;
}

ConfigCheck check_vyr58641b_config(const Value& c, const std::vector<RepeatedKey>& repeated) {
    ConfigCheck check;
    if (!c.is_map()) {
        check.refusal = no_mapping_message();
        return check;
    }
    for (const auto& r : repeated) check.warnings.push_back(repeated_key_warning(r.key, r.line));

    std::vector<std::string> unknown_keys;
    for (const auto& entry : c.as_map())
        if (!entry.key.is_text() || !is_vyr58641b_config_key(entry.key.as_text()))
            unknown_keys.push_back(key_text(entry.key));
    std::vector<std::string> absent_keys;
    for (const auto& key : vyr58641b_config_keys())
        if (!c.find(key)) absent_keys.push_back(key);
    for (const auto& key : unknown_keys)
        check.warnings.push_back(unknown_key_warning(key, similar_key(key, absent_keys)));

    for (const char* mode_key : {"SRC1_MODE", "SRC2_MODE"}) {
        const Value* mode = c.find(mode_key);
        if (mode && std::none_of(std::begin(SOURCE_MODE_WORDS), std::end(SOURCE_MODE_WORDS),
                                 [mode](const char* word) { return *mode == Value(word); }))
            check.warnings.push_back(source_mode_warning(mode_key, *mode));
    }

    check.refusal = first_refusal(c, unknown_keys);
    if (check.refusal) return check;
    VYR58641B_Controller controller;
    try {
        controller.apply_yaml_config(c);
        controller.cfg.register_values_to_list();
    } catch (const VyrError& e) {
        // A combination that no single value explains: the controller's own words.
        check.refusal = describe(e);
        return check;
    }
    for (auto& message : storage_threshold_messages(thresholds(controller.cfg)))
        check.warnings.push_back(std::move(message));
    for (auto& message : temperature_order_messages(c)) check.warnings.push_back(std::move(message));
    return check;
}

ConfigCheck check_vyr58641b_sweep(const Value& sweep_cfg, const std::vector<RepeatedKey>& repeated) {
    if (!sweep_cfg.is_map()) return {no_mapping_message(), {}};
    const Map& entries = sweep_cfg.as_map();
    try {
        sweep_combinations(entries);
    } catch (const ValueError& e) {
        return {describe(e), {}};
    }
    auto empty_list = [](const MapEntry& e) { return e.value.is_list() && e.value.as_list().empty(); };
    if (std::any_of(entries.begin(), entries.end(), empty_list)) return {};

    Map first;
    for (const auto& e : entries) first.push_back({e.key, e.value.is_list() ? e.value.as_list()[0] : e.value});
    ConfigCheck check = check_vyr58641b_config(Value(first), repeated);
    auto merge = [&check](ConfigCheck&& other) {
        for (auto& w : other.warnings)
            if (std::find(check.warnings.begin(), check.warnings.end(), w) == check.warnings.end())
                check.warnings.push_back(std::move(w));
        check.refusal = std::move(other.refusal);
    };
    for (std::size_t i = 0; i < entries.size() && !check.refusal; ++i) {
        if (!entries[i].value.is_list()) continue;
        const List& values = entries[i].value.as_list();
        for (std::size_t j = 1; j < values.size() && !check.refusal; ++j) {
            Map variant = first;
            variant[i].value = values[j];
            merge(check_vyr58641b_config(Value(variant)));
        }
    }
    return check;
}

}  // namespace vyri2c

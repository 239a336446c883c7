// The eight monitoring entries of a run, each from the first source that has it.
#include "monitoring_entries.hpp"

#include <ostream>
#include <string_view>

#include "vyr_monitoring/monitoring_settings.hpp"
#include "vyr_panels/nb_format.hpp"
#include "vyri2c/core/config_folder.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/core/native_path.hpp"

namespace vyrctl {

namespace {

using vyri2c::Value;

// Searches the frames in list order and takes the first one whose params hold this id with a
// "values" key, so an id described twice gets its earlier default. A frame without params, or a
// param without "values", is passed over rather than refused.
double panel_default(const Value& frames, std::string_view yaml_id) {
    if (frames.is_list()) {
        for (const Value& frame : frames.as_list()) {
            const Value* params = frame.find("params");
            const Value* param = params ? params->find(yaml_id) : nullptr;
            if (param && param->find("values")) return vyr_panels::number_of(*param->find("values")).as_number();
        }
    }
    // Also reached when frames is no list at all.
    throw vyri2c::KeyError(std::string(yaml_id));
}

bool is_alpha(std::string_view yaml_id) { return yaml_id.starts_with("ALPHA_"); }

// Looks up one entry at a time: given number, then saved text, then panel default. It keeps
// references to the given entries, the frames and the stream, so it must not outlive them; only
// the saved texts are its own.
class EntrySources {
public:
    EntrySources(const GivenEntries& given, const std::filesystem::path& saved_file, const Value& frames,
                 std::ostream& warnings)
        : given_(given), frames_(frames), warnings_(warnings) {
        auto restored = vyr_monitoring::restore_monitoring_settings(saved_file);
        if (restored.error)
            warnings_ << "warning: " << *restored.error << " (" << vyri2c::path_text(saved_file)
                      << "); the entries not read take their defaults\n";
        // Texts that came back along with an error are still kept.
        for (auto& [id, text] : restored.texts) saved_.emplace(std::move(id), std::move(text));
    }

    // The entry as the pass reads a typed text.
    std::string text(const std::string& yaml_id) const {
        // A given number becomes text here so that every source yields the same form.
        if (auto given = given_.find(yaml_id); given != given_.end()) return vyri2c::float_repr(given->second);
        if (auto saved = saved_.find(yaml_id); saved != saved_.end()) {
            if (vyr_panels::number_from_text(saved->second)) return saved->second;
            if (is_alpha(yaml_id)) {
                warnings_ << "warning: the saved " << yaml_id << " '" << saved->second
                          << "' is no number; it counts as 0\n";
                // The text goes out unchanged although it is no number, which is why number() must
                // not be asked for an ALPHA_ id.
                return saved->second;
            }
            warnings_ << "warning: the saved " << yaml_id << " '" << saved->second << "' is no number; its default "
                      << vyri2c::float_repr(panel_default(frames_, yaml_id)) << " is used\n";
        }
        return vyri2c::float_repr(panel_default(frames_, yaml_id));
    }

    double number(const std::string& yaml_id) const {
        // Dereferences without a check: for other ids text() returns either a saved text already
        // found to be a number or float_repr's output.
        return vyr_panels::number_from_text(text(yaml_id))->as_number();
    }

private:
    const GivenEntries& given_;
    const Value& frames_;
    std::ostream& warnings_;
    std::map<std::string, std::string> saved_;
};

}  // namespace

std::filesystem::path saved_entries_file() {
    return vyri2c::config_base_folder() / "VYR58641" / vyr_monitoring::MONITORING_SETTINGS_FILE;
}

RunEntries run_entries(const GivenEntries& given, const std::filesystem::path& saved_file,
                       const vyri2c::Value& monitoring_frame_configs, std::ostream& warnings) {
    // Each entry is asked for once, because every lookup of a bad saved text writes its warning
    // again.
    const EntrySources sources(given, saved_file, monitoring_frame_configs, warnings);
    RunEntries entries;
    entries.alpha_texts = {sources.text("ALPHA_SRC1"), sources.text("ALPHA_SRC2"), sources.text("ALPHA_LOAD")};
    entries.thermistor.rth0 = sources.number("RTH0_MEAS");
    entries.thermistor.rdiv = sources.number("RDIV_MEAS");
    entries.thermistor.t0 = sources.number("T0_MEAS");
    entries.thermistor.beta = sources.number("BETA_MEAS");
    entries.i5v_cc_mA = sources.number("I5V_CC");
    return entries;
}

}  // namespace vyrctl

// Saving and restoring the monitoring entries in config_monitoring.yaml.
#include "vyr_monitoring/monitoring_settings.hpp"

#include <system_error>

#include "vyri2c/config/atomic_file.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/core/native_path.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"
#include "yaml_double_quoted.hpp"

namespace vyr_monitoring {

namespace {

// What the restore shows for a value read back: texts bare, numbers in their shortest form.
std::string entry_text(const vyri2c::Value& value) { return value.str(); }

// The entry's line with the text as typed, when reading it back gives that text again.
bool reads_back_plain(const std::string& line, const std::string& id, const std::string& text) {
    try {
        const vyri2c::Value back = vyri2c::parse_yaml(line);
        // The size and key tests reject a text that YAML would read as further entries, such as
        // one with a line break in it.
        return back.is_map() && back.as_map().size() == 1 && back.as_map()[0].key == vyri2c::Value(id) &&
               entry_text(back.as_map()[0].value) == text;
    } catch (const vyri2c::FormatError&) {
        return false;
    }
}

std::string entry_line(const std::string& id, const std::string& text) {
    const std::string plain = id + ": " + text;
    // A text like 1.50 would come back as the number 1.5, so it is quoted instead to return
    // exactly as typed.
    if (reads_back_plain(plain, id, text)) return plain + "\n";
    try {
        return id + ": " + yaml_double_quoted(text) + "\n";
    } catch (const vyri2c::FormatError& e) {
        // The entry's id is put in front so that the message tells which text could not be
        // written.
        throw vyri2c::FormatError(id + ": " + e.what());
    }
}

}  // namespace

void save_monitoring_settings(const std::filesystem::path& file, const EntryTexts& texts) {
    std::string content;
    // All lines are built before the file is replaced, so an entry that cannot be written throws
    // while the old file is still in place.
    for (const auto& [id, text] : texts) content += entry_line(id, text);
    vyri2c::replace_file_content(file, content);
}

RestoredSettings restore_monitoring_settings(const std::filesystem::path& file) {
    RestoredSettings restored;
    std::error_code error;
    // Only a file that is not there counts as missing; other status errors do not throw here and
    // are left to the reading below.
    if (std::filesystem::status(file, error).type() == std::filesystem::file_type::not_found) {
        restored.file_missing = true;
        return restored;
    }
    try {
        const vyri2c::Value settings = vyri2c::read_yaml_file(file);
        if (!settings.is_map())
            throw vyri2c::FormatError(vyri2c::path_text(file) + " holds no mapping of monitoring entries");
        for (const char* id : MONITORING_WIDGETS_TO_RESTORE) {
            const vyri2c::Value* value = settings.find(id);
            // The first missing entry ends the restore. Texts gathered before it stay in the
            // result beside the error, so a caller must look at error before taking them as
            // complete.
            if (value == nullptr) throw vyri2c::KeyError(id);
            restored.texts.emplace_back(id, entry_text(*value));
        }
    } catch (const vyri2c::VyrError& e) {
        restored.error = vyri2c::describe(e);
    }
    return restored;
}

}  // namespace vyr_monitoring

// The data log of a run: its file names and the appending of rows.
#include "vyr_monitoring/data_log.hpp"

#include <system_error>

#include "csv_file.hpp"
#include "vyr_monitoring/data_logging_record.hpp"
#include "vyr_monitoring/events_log.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyr_monitoring {

namespace {

std::string field_text(const vyri2c::Value& value) {
    if (value.is_text()) return value.as_text();
    if (value.is_none()) return {};
    return value.str();
}

std::vector<std::string> record_fields(const vyri2c::Value& record) {
    std::vector<std::string> fields;
    for (const char* name : DATA_LOGGING_FIELDS) {
        const vyri2c::Value* value = record.find(name);
        if (value == nullptr) throw vyri2c::KeyError(name);
        fields.push_back(field_text(*value));
    }
    return fields;
}

}  // namespace

DataLogNames data_log_names(const std::filesystem::path& chosen) {
    // The four characters come off the file's name only: a short name must not move the log into
    // the folder above.
    auto name = chosen.filename().native();
    name.resize(name.size() > 4 ? name.size() - 4 : 0);
    const auto base = chosen.parent_path() / name;
    auto with_suffix = [&base](const char* suffix) {
        auto path = base;
        path += suffix;
        return path;
    };
    return {with_suffix("_data.csv"), with_suffix("_config.txt")};
}

DataLog::DataLog(DataLogNames names, std::function<vyri2c::Value()> interpreted_config)
    : names_(std::move(names)), interpreted_config_(std::move(interpreted_config)) {
    for (const auto& file : {names_.csv, names_.config_txt, events_log_name(names_)}) {
        std::error_code ignored;
        const bool existed = std::filesystem::exists(file, ignored);
        // Opened as its rows will be, for appending: an earlier run's rows stay as they are.
        CsvFile(file).close();
        if (!existed) made_.add(file);
    }
}

DataLog::MadeFiles::~MadeFiles() {
    for (const auto& file : files_) {
        std::error_code ignored;
        if (std::filesystem::is_regular_file(file, ignored) && std::filesystem::file_size(file, ignored) == 0)
            std::filesystem::remove(file, ignored);
    }
}

void DataLog::set_snapshot(vyri2c::Value snapshot) { snapshot_ = std::move(snapshot); }

void DataLog::append(const vyri2c::Value& record, const RunDescription& run) {
    vyri2c::require(snapshot_.has_value(), "a data log row before the register snapshot");
    const auto fields = record_fields(record);
    CsvFile csv(names_.csv);
    if (csv.empty()) csv.write_row(std::vector<std::string>(DATA_LOGGING_FIELDS.begin(), DATA_LOGGING_FIELDS.end()));
    std::error_code ignored;
    if (log_config_data_ || !std::filesystem::exists(names_.config_txt, ignored)) {
        write_config_text(names_.config_txt, run, *snapshot_, interpreted_config_());
        log_config_data_ = false;
    }
    csv.write_row(fields);
    csv.close();
}

}  // namespace vyr_monitoring

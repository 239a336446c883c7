// The data-log record's initial values and its number form.
#include "vyr_monitoring/data_logging_record.hpp"

#include <fmt/format.h>

namespace vyr_monitoring {

// Builds the blank data-log record, a map with the fields in their fixed order, STO and
// TEMPERATURE as empty texts and the rest as integer 0, and formats numbers such as 1234.5 as
// 1.2345e+03.
vyri2c::Value init_data_log_dict() {
    vyri2c::Map fields;
    fields.reserve(DATA_LOGGING_FIELDS.size());
    for (const char* name : DATA_LOGGING_FIELDS) {
        const std::string_view field(name);
        const bool text = field == "STO" || field == "TEMPERATURE";
        fields.push_back({vyri2c::Value(name), text ? vyri2c::Value("") : vyri2c::Value(0)});
    }
    return vyri2c::Value(std::move(fields));
}

std::string scientific_4(double number) { return fmt::format("{:.4e}", number); }

}  // namespace vyr_monitoring

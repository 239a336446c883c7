// A data log's CSV file read back into series and segments.
#include "vyr_monitoring/data_log_replay.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "csv_rows.hpp"
#include "vyr_monitoring/data_logging_record.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/core/native_path.hpp"

namespace vyr_monitoring {

namespace {

// Checks a data log's CSV rows against the fixed field list and turns them into series to plot and
// totals per segment. read_data_log feeds the row reader from a file and parse_data_log from
// memory; both hand it to Replay, which takes the header first and then one row at a time. A TIME
// lower than the one before begins a new segment, whose times are placed after the previous
// segment's. A row that does not fit throws a FormatError naming the place, and no partial log is
// returned.
constexpr std::size_t FIELD_COUNT = DATA_LOGGING_FIELDS.size();

// KINDS pairs with DATA_LOGGING_FIELDS by position, so a new column needs its entry at the same
// place. An entry left out at the end would be zero, which is TIME.
enum class Kind { TIME, INTEGER, NUMBER, TARGET };
// What each field of a row holds, in record order.
constexpr std::array<Kind, FIELD_COUNT> KINDS = {
    Kind::TIME,   Kind::INTEGER, Kind::NUMBER, Kind::NUMBER, Kind::INTEGER, Kind::NUMBER,
    Kind::NUMBER, Kind::NUMBER,  Kind::NUMBER, Kind::INTEGER, Kind::NUMBER, Kind::NUMBER,
    Kind::TARGET, Kind::TARGET,  Kind::NUMBER, Kind::NUMBER};

// Gives FIELD_COUNT when no name matches, one past the last field, so the names asked for below
// must be in DATA_LOGGING_FIELDS.
constexpr std::size_t field_index(std::string_view name) {
    std::size_t i = 0;
    while (i < FIELD_COUNT && name != DATA_LOGGING_FIELDS[i]) ++i;
    return i;
}

constexpr std::array<std::size_t, LOG_CHANNEL_COUNT> CHANNEL_FIELDS = [] {
    std::array<std::size_t, LOG_CHANNEL_COUNT> fields{};
    for (std::size_t c = 0; c < LOG_CHANNEL_COUNT; ++c) fields[c] = field_index(LOG_CHANNEL_FIELDS[c]);
    return fields;
}();
constexpr std::size_t TIME = field_index("TIME");
constexpr std::size_t SRC1_J = field_index("APM_SRC1_J");
constexpr std::size_t SRC2_J = field_index("APM_SRC2_J");
constexpr std::size_t LOAD_J = field_index("APM_LOAD_J");
constexpr std::size_t STO = field_index("STO");

std::optional<double> number(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The whole text must be used up, so 1.5V, a trailing blank or an empty field gives nothing,
    // while inf and nan do parse.
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

bool integer(const std::string& text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}

// A field as a message quotes it, cut short when long.
std::string field_shown(const std::string& text) {
    constexpr std::size_t SHOWN = 40;
    return '"' + (text.size() > SHOWN ? text.substr(0, SHOWN) + "..." : text) + '"';
}

class Replay {
public:
    explicit Replay(CsvRows& rows) : rows_(rows) {}

    // Moves the log out, so it can be called once per Replay.
    ReplayedLog read() {
        if (!rows_.next(fields_)) fail("the header row is missing");
        header();
        while (rows_.next(fields_)) row();
        return std::move(log_);
    }

private:
    void field_count() const {
        if (fields_.size() != FIELD_COUNT)
            fail(fmt::format("{} field{}, {} expected", fields_.size(), fields_.size() == 1 ? "" : "s", FIELD_COUNT));
    }

    void header() const {
        field_count();
        for (std::size_t i = 0; i < FIELD_COUNT; ++i)
            if (fields_[i] != DATA_LOGGING_FIELDS[i])
                fail(fmt::format("field {} of the header is {}, {} expected", i + 1, field_shown(fields_[i]),
                                 DATA_LOGGING_FIELDS[i]));
    }

    void row() {
        field_count();
        std::array<double, FIELD_COUNT> values{};
        for (std::size_t i = 0; i < FIELD_COUNT; ++i) values[i] = value(i);
        const double time = values[TIME];
        // start_segment must run before last_time_s is overwritten, as it needs the previous
        // segment's final time. Equal times stay in the same segment.
        if (log_.segments.empty() || time < log_.segments.back().last_time_s) start_segment(values);
        LogSegment& segment = log_.segments.back();
        ++segment.rows;
        segment.last_time_s = time;
        // The J columns are running sums, so the last row's values stand as the segment's totals.
        segment.src1_j = values[SRC1_J];
        segment.src2_j = values[SRC2_J];
        segment.load_j = values[LOAD_J];
        segment.last_storage_v = values[STO];
        // Segments follow one another, so a huge TIME after a restart could overflow the axis.
        const double at = segment.time_offset_s + time;
        if (!std::isfinite(at)) fail("TIME is too large: " + field_shown(fields_[TIME]));
        for (std::size_t c = 0; c < LOG_CHANNEL_COUNT; ++c) log_.series[c].append(at, values[CHANNEL_FIELDS[c]]);
    }

    void start_segment(const std::array<double, FIELD_COUNT>& values) {
        LogSegment segment;
        segment.first_line = rows_.line();
        segment.first_storage_v = values[STO];
        if (!log_.segments.empty()) {
            const LogSegment& previous = log_.segments.back();
            // With offset 0 and a last time of 10 s, the second segment gets offset 10 and its row
            // at 0.5 s lands at 10.5. If that segment ends at 4 s, the third gets offset 14.
            segment.time_offset_s = previous.time_offset_s + previous.last_time_s;
            // The break is set before row() appends the new segment's first point; the first
            // segment needs none.
            for (auto& series : log_.series) series.break_segment();
        }
        log_.segments.push_back(segment);
    }

    // The field's number; a target's CV and the raw integers, which no series plots, count 0.
    double value(std::size_t i) const {
        const std::string& text = fields_[i];
        const char* name = DATA_LOGGING_FIELDS[i];
        switch (KINDS[i]) {
            case Kind::TIME: {
                // Later times are placed after it, so it must be a time a series can hold.
                const auto seconds = number(text);
                // from_chars accepts inf and nan, hence the finiteness test beside the sign test.
                if (!seconds || !std::isfinite(*seconds) || *seconds < 0)
                    fail(fmt::format("{} is not a time in seconds at or above 0: {}", name, field_shown(text)));
                return *seconds;
            }
            case Kind::INTEGER:
                if (!integer(text)) fail(fmt::format("{} is not an integer: {}", name, field_shown(text)));
                return 0;
            case Kind::TARGET:
                if (text == "CV") return 0;
                if (!number(text)) fail(fmt::format("{} is neither a number nor CV: {}", name, field_shown(text)));
                return 0;
            case Kind::NUMBER:
                break;
        }
        const auto figure = number(text);
        if (!figure) fail(fmt::format("{} is not a number: {}", name, field_shown(text)));
        return *figure;
    }

    [[noreturn]] void fail(const std::string& what) const { throw vyri2c::FormatError(rows_.where() + ": " + what); }

    CsvRows& rows_;
    std::vector<std::string> fields_;
    ReplayedLog log_;
};

}  // namespace

ReplayedLog read_data_log(const std::filesystem::path& csv) {
    const std::string name = vyri2c::path_text(csv);
    const auto cannot_read = [&name](int error) {
        return vyri2c::FileError("cannot read " + name + ": " + std::strerror(error));
    };
    // The handle is closed on every way out, exceptions included; the row reader borrows it until
    // read() returns.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(vyri2c::open_file(csv, "rb"), &std::fclose);
    if (!file) throw cannot_read(errno);
    CsvRows rows(
        [&](char* buffer, std::size_t size) {
            const std::size_t got = std::fread(buffer, 1, size, file.get());
            // A short read is either the end of the file or an error, and only ferror tells them
            // apart.
            if (got < size && std::ferror(file.get()) != 0) throw cannot_read(errno);
            return got;
        },
        name);
    return Replay(rows).read();
}

ReplayedLog parse_data_log(std::string_view bytes) {
    CsvRows rows([&bytes](char* buffer, std::size_t size) {
        const std::size_t got = std::min(size, bytes.size());
        // Each call hands out the next stretch and drops it from the view, so the copy and the
        // removal must use the same count. Once the bytes are used up, got is 0.
        bytes.copy(buffer, got);
        bytes.remove_prefix(got);
        return got;
    });
    return Replay(rows).read();
}

}  // namespace vyr_monitoring

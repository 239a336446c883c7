// The header and the per-pass line of `vyrctl monitor`.
#include "monitor_lines.hpp"

#include <array>

#include <fmt/format.h>

namespace vyrctl {

namespace {

struct Column {
    const char* label;
    const char* yaml_id;
    int width;
};

// Labels carry their unit (W, J, V, C) so that a script needs no other key. "999.99E-12" is the
// widest engineering text.
constexpr int ENGINEERING_WIDTH = 10;
constexpr int TIME_WIDTH = 9;
constexpr std::array<Column, 10> COLUMNS = {{
    {"W_SRC1", "APM_W_SRC1", ENGINEERING_WIDTH},
    {"W_SRC2", "APM_W_SRC2", ENGINEERING_WIDTH},
    {"W_LOAD", "APM_W_LOAD", ENGINEERING_WIDTH},
    {"W_CHG5V", "APM_W_CHG5V", ENGINEERING_WIDTH},
    {"J_SRC1", "APM_J_ACC_SRC1", ENGINEERING_WIDTH},
    {"J_SRC2", "APM_J_ACC_SRC2", ENGINEERING_WIDTH},
    {"J_LOAD", "APM_J_ACC_LOAD", ENGINEERING_WIDTH},
    {"J_CHG5V", "APM_J_ACC_CHG5V", ENGINEERING_WIDTH},
    {"STO_V", "STO_MEAS", 6},
    {"TEMP_C", "TEMP_MEAS", 7},
}};

// The engineering format pads its suffix ("E-3 "), which would break the columns.
std::string trimmed(const std::string& text) {
    const auto end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

}  // namespace

std::string monitor_header() {
    std::string line = fmt::format("{:>{}}", "time_s", TIME_WIDTH);
    for (const auto& column : COLUMNS) line += fmt::format(" {:>{}}", column.label, column.width);
    return line;
}

// Until a pass shows a value (the energies wait for the second pass), it reads 0.
MonitorLine::MonitorLine() {
    for (const auto& column : COLUMNS) shown_.emplace_back(column.yaml_id, "0");
}

void MonitorLine::update(const std::vector<std::pair<std::string, std::string>>& displays) {
    for (const auto& [id, text] : displays)
        for (auto& [shown_id, shown_text] : shown_)
            if (shown_id == id) shown_text = trimmed(text);
}

std::string MonitorLine::text(vyri2c::Nanos elapsed) const {
    std::string line = fmt::format("{:>{}.3f}", static_cast<double>(elapsed.count()) / 1e9, TIME_WIDTH);
    for (std::size_t i = 0; i < COLUMNS.size(); ++i) line += fmt::format(" {:>{}}", shown_[i].second, COLUMNS[i].width);
    return line;
}

}  // namespace vyrctl

// The visible span of the charts as the span choice, follow and pause make it.
#include "vyr_controller/plots/time_window.hpp"

#include <algorithm>

namespace vyr_plots {

namespace {

// An axis needs some width even for a single point.
constexpr double NARROWEST_S = 1.0;
// What ALL shows before there is any data.
constexpr double EMPTY_ALL_S = 60.0;

}  // namespace

std::optional<double> TimeWindow::seconds_of(SpanChoice choice) {
    switch (choice) {
        case SpanChoice::MINUTE:
            return 60.0;
        case SpanChoice::TEN_MINUTES:
            return 600.0;
        case SpanChoice::HOUR:
            return 3600.0;
        case SpanChoice::ALL:
            break;
    }
    return std::nullopt;
}

TimeRange TimeWindow::computed(std::optional<TimeRange> data) const {
    const auto span = seconds_of(choice_);
    if (!data) return {0, span.value_or(EMPTY_ALL_S)};
    if (!span) return {data->t0, std::max(data->t1, data->t0 + NARROWEST_S)};
    const double t1 = std::max(data->t1, data->t0 + *span);
    return {t1 - *span, t1};
}

TimeRange TimeWindow::range(std::optional<TimeRange> data) {
    if (!following_) return frozen_;
    if (live_ && data && data->t1 - data->t0 > WHOLE_RUN_UNTIL_S) {
        choice_ = SpanChoice::TEN_MINUTES;
        live_ = false;
    }
    frozen_ = computed(data);
    return frozen_;
}

void TimeWindow::start_live() {
    choice_ = SpanChoice::ALL;
    following_ = true;
    live_ = true;
}

void TimeWindow::set_choice(SpanChoice choice, std::optional<TimeRange> data) {
    choice_ = choice;
    live_ = false;
    if (following_) return;
    const auto span = seconds_of(choice);
    frozen_ = span ? TimeRange{frozen_.t1 - *span, frozen_.t1} : computed(data);
}

void TimeWindow::scroll_to(double t0) {
    following_ = false;
    frozen_ = {t0, t0 + seconds_of(choice_).value_or(frozen_.t1 - frozen_.t0)};
}

}  // namespace vyr_plots

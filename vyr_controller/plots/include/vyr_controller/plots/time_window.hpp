// Which span of a run's time axis the charts show: the last minute, ten minutes, hour or all of
// it, following the latest point or paused.
#pragma once

#include <optional>

namespace vyr_plots {

enum class SpanChoice { MINUTE, TEN_MINUTES, HOUR, ALL };

struct TimeRange {
    double t0 = 0;
    double t1 = 0;

    friend bool operator==(const TimeRange&, const TimeRange&) = default;
};

class TimeWindow {
public:
    // The seconds of a choice; none for ALL.
    static std::optional<double> seconds_of(SpanChoice choice);

    // The visible range for data from first to last (none yet: nothing). Following, the range ends
    // at the latest point, or spans its length from the first one while the data is shorter; ALL
    // shows the data from end to end. Paused, the range stays what it was.
    TimeRange range(std::optional<TimeRange> data);

    SpanChoice choice() const { return choice_; }
    bool following() const { return following_; }

    // Paused, a span keeps the range's right end; ALL shows the data as it is now.
    void set_choice(SpanChoice choice, std::optional<TimeRange> data);
    void follow() { following_ = true; }
    // The range stays where the last call of range() put it.
    void pause() { following_ = false; }
    // Pauses at the span that starts at t0 (a scroll through a run).
    void scroll_to(double t0);

private:
    TimeRange computed(std::optional<TimeRange> data) const;

    SpanChoice choice_ = SpanChoice::TEN_MINUTES;
    bool following_ = true;
    TimeRange frozen_{0, 600};
};

}  // namespace vyr_plots

// Which span of a run's time axis the charts show: the last minute, ten minutes, hour or all of
// it, following the latest point or paused; during a live run all of it until it gets long.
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
    // How long a live run shows whole before it shows its last ten minutes.
    static constexpr double WHOLE_RUN_UNTIL_S = 600;

    // The seconds of a choice; none for ALL.
    static std::optional<double> seconds_of(SpanChoice choice);

    // The visible range for data from first to last (none yet: nothing). Following, the range ends
    // at the latest point, or spans its length from the first one while the data is shorter; ALL
    // shows the data from end to end. Paused, the range stays what it was. Following a live run
    // whose span nobody chose, ALL turns into TEN_MINUTES once the data is longer than
    // WHOLE_RUN_UNTIL_S, so that a long run does not shrink to a smudge.
    TimeRange range(std::optional<TimeRange> data);

    SpanChoice choice() const { return choice_; }
    bool following() const { return following_; }

    // A live run's start: ALL, following, until the run gets long or the user chooses a span.
    void start_live();
    // The user's choice, which then holds. Paused, a span keeps the range's right end; ALL shows
    // the data as it is now.
    void set_choice(SpanChoice choice, std::optional<TimeRange> data);
    void follow() { following_ = true; }
    // The range stays where the last call of range() put it.
    void pause() { following_ = false; }
    // Pauses at the span that starts at t0 (a scroll through a run).
    void scroll_to(double t0);

private:
    TimeRange computed(std::optional<TimeRange> data) const;

    SpanChoice choice_ = SpanChoice::ALL;
    bool following_ = true;
    // The span follows the run's length: nobody chose one since the live run started.
    bool live_ = true;
    TimeRange frozen_{0, 600};
};

}  // namespace vyr_plots

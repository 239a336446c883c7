// The charts window's two markers, A and B, and how clicks and drags place them.
#pragma once

#include <optional>

namespace vyr_plots {

enum class Marker { A, B };

// Times on the run's axis, in seconds; the markers stay there whatever span the charts show. A is
// always the earlier of the two, as in the span's statistics: a marker moved past the other takes
// the other's name.
class MarkerPair {
public:
    std::optional<double> a() const { return a_; }
    std::optional<double> b() const { return b_; }
    std::optional<double> at(Marker marker) const { return marker == Marker::A ? a_ : b_; }
    bool empty() const { return !a_ && !b_; }
    bool both() const { return a_ && b_; }

    // A press on a chart at t: the marker within reach of t is taken up for a drag (the nearer of
    // two); otherwise A is placed, then B, then the nearer of the two moves to t. Returns the
    // marker that a drag from this press moves.
    Marker press(double t, double reach);
    // Returns the marker's name at its new time.
    Marker move(Marker marker, double t);
    void clear();

    friend bool operator==(const MarkerPair&, const MarkerPair&) = default;

private:
    // The nearer of the placed markers to t, A on a tie; A when none is placed.
    Marker nearer(double t) const;

    std::optional<double> a_;
    std::optional<double> b_;
};

}  // namespace vyr_plots

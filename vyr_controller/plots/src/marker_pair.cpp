// Where a click puts a marker, and which marker a drag takes.
#include "vyr_controller/plots/marker_pair.hpp"

#include <cmath>
#include <utility>

namespace vyr_plots {

Marker MarkerPair::nearer(double t) const {
    if (!b_) return Marker::A;
    if (!a_) return Marker::B;
    // The strict comparison gives A a tie: with markers at 2 and 4, a press at 3 takes A.
    return std::abs(*b_ - t) < std::abs(*a_ - t) ? Marker::B : Marker::A;
}

Marker MarkerPair::press(double t, double reach) {
    if (!empty()) {
        const Marker near = nearer(t);
        if (std::abs(*at(near) - t) <= reach) return near;
    }
    // Out of reach of a marker, an empty one is filled first, A before B.
    return move(!a_ ? Marker::A : !b_ ? Marker::B : nearer(t), t);
}

Marker MarkerPair::move(Marker marker, double t) {
    (marker == Marker::A ? a_ : b_) = t;
    if (!both() || *a_ <= *b_) return marker;
    // Keeps A at or before B: A dragged to 6 past B at 5 becomes B, and the returned B lets the
    // drag go on with the same marker.
    std::swap(a_, b_);
    return marker == Marker::A ? Marker::B : Marker::A;
}

void MarkerPair::clear() {
    a_.reset();
    b_.reset();
}

}  // namespace vyr_plots

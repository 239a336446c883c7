/*
 * Holds a sink for entries, a shared clock and a pointer to register names that must outlive it.
 */
#include "vyri2c/bus_trace/bus_recorder.hpp"

#include <utility>

#include "vyri2c/core/errors.hpp"

namespace vyri2c {

BusRecorder::BusRecorder(Sink sink, std::shared_ptr<Clock> clock, const RegisterNames& names)
    : sink_(std::move(sink)), clock_(std::move(clock)), names_(&names) {
    require(sink_ && clock_, "a bus recorder needs a sink and a clock");
}

}  // namespace vyri2c

// Where the taps of every connection hand their entries: one clock, one naming of the registers,
// one sink.
#pragma once

#include <functional>
#include <memory>

#include "vyri2c/bus_trace/bus_entry.hpp"
#include "vyri2c/bus_trace/register_names.hpp"
#include "vyri2c/core/clock.hpp"

namespace vyri2c {

class BusRecorder {
public:
    // Called on the thread that uses the connection, so it must be safe for connections that run
    // at once; it must not throw.
    using Sink = std::function<void(BusEntry)>;

    explicit BusRecorder(Sink sink, std::shared_ptr<Clock> clock = real_clock(),
                         const RegisterNames& names = vyr58641b_register_names());

    const RegisterNames& names() const { return *names_; }
    Nanos now() const { return clock_->now(); }
    void record(BusEntry entry) const { sink_(std::move(entry)); }

private:
    Sink sink_;
    std::shared_ptr<Clock> clock_;
    const RegisterNames* names_;
};

}  // namespace vyri2c

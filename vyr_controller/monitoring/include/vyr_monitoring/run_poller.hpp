// One poll of a running chip, shared by the window and vyrctl: the interrupt line, the pass when
// it is up, and the watch over windows that never come or cannot be read.
#pragma once

#include <optional>
#include <string>

#include "vyr_monitoring/energy_ledger.hpp"
#include "vyr_monitoring/interrupt_pass.hpp"
#include "vyr_monitoring/run_state.hpp"
#include "vyri2c/bridges/sc18im704pwj.hpp"
#include "vyri2c/chips/vyr58641b.hpp"
#include "vyri2c/core/clock.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/core/value.hpp"

namespace vyr_monitoring {

// No window within this many window lengths of the set-up, and within this many polls, means the
// chip is not measuring: a slow kit polls less often, and must not be taken for a dead one.
inline constexpr int FIRST_WINDOW_WINDOWS = 4;
inline constexpr int FIRST_WINDOW_POLLS = 8;
// Unreadable windows in a row that end a run: a noisy line spoils one now and then.
inline constexpr int UNREADABLE_WINDOWS_IN_A_ROW = 3;

// A failure that ends a run, for the user: the message alone where it is already in the user's
// terms (the chip's state, a file), else its kind and message.
std::string run_failure_text(const vyri2c::VyrError& failure);

class RunPoller {
public:
    // The run's parts, which outlive the poller; loaded_at is the time CTRL was written.
    RunPoller(vyri2c::SC18IM704PWJ& bridge, const vyri2c::VYR58641B& chip, RunState& state, vyri2c::Value& record,
              const MonitoringFormats& formats, EnergyLedger& ledger, vyri2c::Nanos loaded_at);

    // The GPIO read and, when the line is up, the interrupt pass, entered in the ledger. Nothing
    // when the line is low or the window's reply cannot be decoded: such a window changes neither
    // the state nor the record and counts in the ledger as unreadable. ChipStateError when no
    // window came in time (naming the monitor's set-up the chip holds), or after three unreadable
    // windows in a row; bridge and file errors pass through.
    std::optional<PassOutput> poll(const PassInputs& inputs, vyri2c::Nanos now);

private:
    void watch_first_window(vyri2c::Nanos now);
    void unreadable(const std::string& reason);

    vyri2c::SC18IM704PWJ& bridge_;
    const vyri2c::VYR58641B& chip_;
    RunState& state_;
    vyri2c::Value& record_;
    const MonitoringFormats& formats_;
    EnergyLedger& ledger_;
    vyri2c::Nanos loaded_at_;
    int polls_ = 0;
    bool window_seen_ = false;
    int unreadable_in_a_row_ = 0;
};

}  // namespace vyr_monitoring

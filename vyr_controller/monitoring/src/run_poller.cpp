// The poll of a running chip and its watch over missing and unreadable windows.
#include "vyr_monitoring/run_poller.hpp"

#include <chrono>

#include <fmt/format.h>

#include "vyr_monitoring/chip_setup.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyr_monitoring {

namespace {

// Polls the interrupt line and, when a window is ready, runs the interrupt pass on it and adds the
// result to the energy ledger. poll returns nothing while no window is ready and also when a
// window could not be decoded, in which case the state and record are put back. Two watches end a
// run by throwing: one for a first window that does not come, the other for too many unreadable
// windows in a row.
constexpr vyri2c::Nanos WINDOW{MONITORING_APM_WINDOW * 1'000'000LL};

}  // namespace

std::string run_failure_text(const vyri2c::VyrError& failure) {
    // These two kinds are shown by their message alone; other failures go through describe.
    if (dynamic_cast<const vyri2c::ChipStateError*>(&failure) || dynamic_cast<const vyri2c::FileError*>(&failure))
        return failure.what();
    return vyri2c::describe(failure);
}

RunPoller::RunPoller(vyri2c::SC18IM704PWJ& bridge, const vyri2c::VYR58641B& chip, RunState& state,
                     vyri2c::Value& record, const MonitoringFormats& formats, EnergyLedger& ledger,
                     vyri2c::Nanos loaded_at)
    : bridge_(bridge), chip_(chip), state_(state), record_(record), formats_(formats), ledger_(ledger),
      loaded_at_(loaded_at) {}

std::optional<PassOutput> RunPoller::poll(const PassInputs& inputs, vyri2c::Nanos now) {
    ++polls_;
    if (!interrupt_ready(bridge_)) {
        watch_first_window(now);
        return std::nullopt;
    }
    window_seen_ = true;
    // A reply that cannot be decoded must leave no half-counted window behind.
    const RunState state_before = state_;
    const vyri2c::Value record_before = record_;
    try {
        auto pass = interrupt_pass(bridge_, chip_, state_, record_, inputs, formats_, now);
        unreadable_in_a_row_ = 0;
        // Reached only after the whole pass succeeded, because the catch blocks restore the state
        // and record but not the ledger.
        ledger_.add_pass(state_, pass.storage_v, now, pass.status.monitor_error());
        return pass;
    } catch (const vyri2c::BridgeError&) {
        // This handler and the next must stand before the VyrError one, so that bridge and file
        // failures end the poll instead of counting as unreadable windows.
        throw;
    } catch (const vyri2c::FileError&) {
        throw;
    } catch (const vyri2c::VyrError& e) {
        state_ = state_before;
        record_ = record_before;
        unreadable(e.what());
    }
    return std::nullopt;
}

void RunPoller::watch_first_window(vyri2c::Nanos now) {
    // Both limits must be reached, so neither a burst of quick polls nor a long pause between two
    // polls is enough alone.
    if (window_seen_ || polls_ < FIRST_WINDOW_POLLS || now - loaded_at_ < FIRST_WINDOW_WINDOWS * WINDOW) return;
    const double waited = std::chrono::duration<double>(now - loaded_at_).count();
    throw vyri2c::ChipStateError(fmt::format(
        "No measurement window came in {:.2f} s ({} polls of the interrupt line) after the set-up, where one "
        "is due every {} ms: the chip's power monitor is not running. The chip holds {}.",
        waited, polls_, MONITORING_APM_WINDOW, monitor_setup_text(bridge_, chip_)));
}

void RunPoller::unreadable(const std::string& reason) {
    ledger_.add_unreadable_window();
    // A window that reads well sets the count back to 0. Below the limit poll simply returns
    // nothing and the run goes on.
    if (++unreadable_in_a_row_ < UNREADABLE_WINDOWS_IN_A_ROW) return;
    throw vyri2c::ChipStateError(fmt::format(
        "{} measurement windows in a row could not be read (the last: {}). A noisy line to the kit, or "
        "thermistor values the temperature cannot be worked out with; check the USB cable and the entries.",
        UNREADABLE_WINDOWS_IN_A_ROW, reason.empty() ? "a value out of range" : reason));
}

}  // namespace vyr_monitoring

// One characterisation on the kit: each combination written, the set-up put back, settled, measured.
#include "vyr_monitoring/characterisation_run.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

#include "combination_meter.hpp"
#include "vyr_monitoring/chip_setup.hpp"
#include "vyr_monitoring/data_logging_record.hpp"
#include "vyr_monitoring/energy_ledger.hpp"
#include "vyr_monitoring/run_poller.hpp"
#include "vyri2c/bridges/connection_failure.hpp"
#include "vyri2c/config/vyr58641b_controller.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyr_monitoring {

namespace {

using namespace std::chrono_literals;
using End = CharacterisationOutcome::End;

// The pause between two polls, and also the longest single sleep while settling, so a stop request
// is noticed soon in both.
constexpr auto POLL_PAUSE = 50ms;

double seconds(vyri2c::Nanos d) { return static_cast<double>(d.count()) / 1e9; }

// A run ended early by a stop request: what was measured stays, the combination under way does not.
struct Stopped {};

// Carries one run from set-up to restore. It keeps references to the plan, the bridge, the chip,
// the clock, the inputs and the hooks, so these must outlive it. run() moves the outcome out at
// its end and is meant to be called once per object.
class Characterisation {
public:
    Characterisation(const CharacterisationPlan& plan, vyri2c::SC18IM704PWJ& bridge, const vyri2c::VYR58641B& chip,
                     vyri2c::Clock& clock, const CharacterisationInputs& inputs, const CharacterisationHooks& hooks)
        : plan_(plan), bridge_(bridge), chip_(chip), clock_(clock), inputs_(inputs), hooks_(hooks) {}

    CharacterisationOutcome run() {
        try {
            // Fills the backup that finish() later writes to the chip, so it comes before any
            // combination is written.
            configure_chip_for_monitoring(bridge_, chip_, clock_, outcome_.backup);
            measure_all();
        } catch (const Stopped&) {
            // The handlers are tried in order, so the specific errors stand before the general
            // VyrError. Each only records how the run ended; finish() then still delivers the
            // combinations that were completed.
            outcome_.end = End::STOPPED;
        } catch (const vyri2c::ReadBackError& e) {
            outcome_.end = End::READ_BACK_DIFFERS;
            outcome_.read_back_lines = e.lines();
        } catch (const vyri2c::BridgeError& e) {
            outcome_.end = End::KIT_LOST;
            outcome_.failure = vyri2c::connection_failure_cause(e);
        } catch (const vyri2c::VyrError& e) {
            outcome_.end = End::FAILED;
            outcome_.failure = run_failure_text(e);
        }
        finish();
        return std::move(outcome_);
    }

private:
    void measure_all() {
        const std::uint64_t count = plan_.steps.count();
        const int rounds = plan_.settings.repeat;
        const std::uint64_t total = count * static_cast<std::uint64_t>(rounds);
        // Happens only after the set-up succeeded, so finish() cannot assume that this vector has
        // an entry for every step.
        measured_.resize(count);
        const vyri2c::Nanos started = clock_.now();
        std::uint64_t done = 0;
        for (int round = 0; round < rounds; ++round) {
            for (std::uint64_t i = 0; i < count; ++i) {
                // Alternate rounds run backwards, so that a drift over the run favours no end.
                const std::uint64_t step = round % 2 == 0 ? i : count - 1 - i;
                const CombinationRow row = measure(step);
                // Every round visits every step once, so at this point round is exactly the number
                // of measurements already merged into the step's row.
                measured_[step] = measured_[step] ? averaged_rows(*measured_[step], round, row) : row;
                ++done;
                // The mean time per combination so far, applied to those left: 3 of 12 done in 30
                // s leaves 9 * 10 = 90 s. done is at least 1 here.
                const double per = seconds(clock_.now() - started) / static_cast<double>(done);
                hooks_.combination_done(row, done, total, per * static_cast<double>(total - done));
            }
        }
    }

    CombinationRow measure(std::uint64_t step) {
        // Checked before anything is written, so a stop between two combinations does not start
        // the next one.
        stop_point();
        const vyri2c::Value config = plan_.steps.configuration(step);
        vyri2c::VYR58641B_Controller controller(&bridge_);
        controller.apply_yaml_config(config);
        controller.i2c_write_checked_config(config, hooks_.describe_read_back);
        // The combination's image carries its own power monitor and interrupt settings.
        apply_monitoring_setup(bridge_, chip_, clock_);
        const double settle = plan_.settle_s(step);
        settle_for(settle);
        // A window that began while the source was still settling is not measured.
        bridge_.read_register(chip_.REG()["IRQFLG1"]);

        // State, record, ledger, poller and meter are built anew for each measurement, so nothing
        // of the previous combination enters this one's figures.
        RunState state;
        state.thermistor = inputs_.thermistor;
        state.i5v_cc_mA = inputs_.i5v_cc_mA;
        state.registers_backup = outcome_.backup;
        vyri2c::Value record = init_data_log_dict();
        EnergyLedger ledger;
        RunPoller poller(bridge_, chip_, state, record, inputs_.formats, ledger, clock_.now());
        CombinationMeter meter(step, plan_.steps.swept_values(step), config, settle);
        // The first window sets the time base of the energies; the next ones are measured.
        bool counting = false;
        // The first pass only starts the meter, so 4 requested windows take 5 passes, which is why
        // the plan's time estimate adds one. A poll without a completed window changes nothing,
        // and the loop tries again after the pause.
        while (meter.windows() < plan_.settings.windows) {
            stop_point();
            const vyri2c::Nanos now = clock_.now();
            if (const auto pass = poller.poll(inputs_.pass, now)) {
                if (counting) meter.add(*pass, now);
                else meter.start(now);
                counting = true;
            }
            clock_.sleep_for(POLL_PAUSE);
        }
        return meter.row();
    }

    void settle_for(double settle_s) {
        const vyri2c::Nanos until =
            clock_.now() + std::chrono::duration_cast<vyri2c::Nanos>(std::chrono::duration<double>(settle_s));
        while (clock_.now() < until) {
            stop_point();
            // Sleeps in slices and cuts the last one to the end of the settling: 0.12 s is waited
            // as 50, 50 and 20 ms.
            clock_.sleep_until(std::min(until, clock_.now() + vyri2c::Nanos(POLL_PAUSE)));
        }
    }

    void stop_point() const {
        // Throwing leaves measure() from any depth and discards its meter, so a partly measured
        // combination never reaches measured_.
        if (hooks_.stop_requested()) throw Stopped{};
    }

    void finish() {
        // Sorts the steps into measured and not measured, in ascending order whatever direction
        // the last round ran in. If the set-up failed, measured_ is still empty and the size test
        // puts every step under not_measured.
        for (std::uint64_t step = 0; step < plan_.steps.count(); ++step) {
            if (step < measured_.size() && measured_[step])
                outcome_.rows.push_back(*measured_[step]);
            else
                outcome_.not_measured.push_back(step);
        }
        // The restore needs the same connection, so it is not tried once that is gone.
        if (outcome_.end == End::KIT_LOST) return;
        try {
            const auto differences = restore_registers(bridge_, chip_, outcome_.backup);
            if (!differences.empty()) outcome_.restore_problem = restore_differences_text(chip_, differences);
        } catch (const vyri2c::BridgeError& e) {
            // Losing the kit during the restore replaces the earlier end, even a normal one; the
            // rows gathered above stay in the outcome.
            outcome_.end = End::KIT_LOST;
            outcome_.failure = vyri2c::connection_failure_cause(e);
        }
    }

    const CharacterisationPlan& plan_;
    vyri2c::SC18IM704PWJ& bridge_;
    const vyri2c::VYR58641B& chip_;
    vyri2c::Clock& clock_;
    const CharacterisationInputs& inputs_;
    const CharacterisationHooks& hooks_;
    // Shared by the whole run: the set-up fills the backup, each measurement copies it into its
    // state, and finish() adds the rows and restores from it.
    CharacterisationOutcome outcome_;
    // By step: the measurements so far, averaged.
    std::vector<std::optional<CombinationRow>> measured_;
};

}  // namespace

CharacterisationOutcome run_characterisation(const CharacterisationPlan& plan, vyri2c::SC18IM704PWJ& bridge,
                                             const vyri2c::VYR58641B& chip, vyri2c::Clock& clock,
                                             const CharacterisationInputs& inputs, const CharacterisationHooks& hooks) {
    return Characterisation(plan, bridge, chip, clock, inputs, hooks).run();
}

}  // namespace vyr_monitoring

// The run of a characterisation on the kit, shared by the window and vyrctl: the backup and the
// set-up, each combination written, settled and measured, and the chip restored at every end.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vyr_monitoring/characterisation.hpp"
#include "vyr_monitoring/interrupt_pass.hpp"
#include "vyr_monitoring/run_state.hpp"
#include "vyri2c/bridges/sc18im704pwj.hpp"
#include "vyri2c/chips/vyr58641b.hpp"
#include "vyri2c/config/read_back_check.hpp"
#include "vyri2c/core/clock.hpp"

namespace vyr_monitoring {

struct CharacterisationOutcome {
    enum class End {
        DONE,
        // Stopped on request: the combination being measured is not kept.
        STOPPED,
        // A combination's read-back differed; read_back_lines say how.
        READ_BACK_DIFFERS,
        // The chip did not take the set-up, sent no window, or its windows could not be read.
        FAILED,
        // The kit stopped answering: nothing was written back, the backup waits for a restore.
        KIT_LOST,
    };
    End end = End::DONE;
    // In the sweep's order, each step measured once (with repeat, its measurements averaged).
    std::vector<CombinationRow> rows;
    // The steps (from 0) that have no row.
    std::vector<std::uint64_t> not_measured;
    // The chip's registers before the run.
    std::vector<int> backup;
    // What ended the run early, in the user's words (the connection failure's cause when the kit
    // was lost).
    std::string failure;
    std::vector<std::string> read_back_lines;
    // Set when the restore left registers that differ from the backup.
    std::string restore_problem;
};

struct CharacterisationHooks {
    // Asked between polls, settle slices and combinations.
    std::function<bool()> stop_requested = [] { return false; };
    // After each combination (each measurement of it, with repeat): its row, how many
    // measurements are done of how many, and the estimated time left in seconds.
    std::function<void(const CombinationRow&, std::uint64_t done, std::uint64_t total, double seconds_left)>
        combination_done = [](const CombinationRow&, std::uint64_t, std::uint64_t, double) {};
    // How a read-back difference is worded for the user.
    vyri2c::ReadBackDescriber describe_read_back = vyri2c::describe_registers;
};

// The run's measurement inputs: the scale factors as typed, the thermistor and charge current as
// the window's monitoring settings give them.
struct CharacterisationInputs {
    PassInputs pass;
    Thermistor thermistor;
    double i5v_cc_mA = 0;
    MonitoringFormats formats;
};

// Runs the plan on an open, aligned bridge. Every end but a lost kit writes the backup back and
// checks it; what was measured is kept in every case.
CharacterisationOutcome run_characterisation(const CharacterisationPlan& plan, vyri2c::SC18IM704PWJ& bridge,
                                             const vyri2c::VYR58641B& chip, vyri2c::Clock& clock,
                                             const CharacterisationInputs& inputs,
                                             const CharacterisationHooks& hooks = {});

}  // namespace vyr_monitoring

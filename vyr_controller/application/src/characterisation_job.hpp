// What a characterisation's run needs on its worker thread, copied from the window before it starts.
#pragma once

#include <functional>
#include <memory>

#include "vyr_monitoring/characterisation_run.hpp"
#include "vyri2c/bridges/sc18im704pwj.hpp"
#include "vyri2c/chips/vyr58641b.hpp"
#include "vyri2c/core/clock.hpp"
#include "vyri2c/core/value.hpp"

namespace vyr_application {

struct CharacterisationJob {
    vyr_monitoring::CharacterisationPlan plan;
    vyr_monitoring::CharacterisationInputs inputs;
    // The write tab's frame descriptions, to word a read-back difference per setting.
    vyri2c::Value write_frames;
    std::shared_ptr<vyri2c::Clock> clock;
    const vyri2c::VYR58641B* chip = nullptr;
    // Called on the thread that runs the job, which then owns the bridge.
    std::function<std::unique_ptr<vyri2c::SC18IM704PWJ>()> open_bridge;
};

// Opens the bridge, runs the characterisation and closes the bridge, all on the calling thread. A
// kit that does not answer at the opening ends it as a lost kit, with nothing measured and nothing
// to restore. hooks' describe_read_back is the job's own.
vyr_monitoring::CharacterisationOutcome run_job(const CharacterisationJob& job,
                                                vyr_monitoring::CharacterisationHooks hooks);

}  // namespace vyr_application

// A characterisation's run from the opening of its bridge to its closing.
#include "characterisation_job.hpp"

#include "vyr_panels/setting_differences.hpp"
#include "vyri2c/bridges/connection_failure.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyr_application {

vyr_monitoring::CharacterisationOutcome run_job(const CharacterisationJob& job,
                                                vyr_monitoring::CharacterisationHooks hooks) {
    // Replaces whatever the caller had set, in this call's own copy of the hooks. The lambda
    // refers to job, which must live until the run returns.
    hooks.describe_read_back = [&job](const vyri2c::ReadBack& read_back, const vyri2c::Value& config) {
        return vyr_panels::describe_read_back(job.write_frames, read_back, config);
    };
    std::unique_ptr<vyri2c::SC18IM704PWJ> bridge;
    // Only a failure to open is caught here; exceptions of the run itself reach the caller. The
    // unique_ptr releases the bridge on every way out.
    try {
        bridge = job.open_bridge();
    } catch (const vyri2c::BridgeError& e) {
        vyr_monitoring::CharacterisationOutcome lost;
        lost.end = vyr_monitoring::CharacterisationOutcome::End::KIT_LOST;
        lost.failure = vyri2c::connection_failure_cause(e);
        // Every step is listed as not measured: a plan of 3 steps gives 0, 1, 2.
        for (std::uint64_t step = 0; step < job.plan.steps.count(); ++step) lost.not_measured.push_back(step);
        return lost;
    }
    return vyr_monitoring::run_characterisation(job.plan, *bridge, *job.chip, *job.clock, job.inputs, hooks);
}

}  // namespace vyr_application

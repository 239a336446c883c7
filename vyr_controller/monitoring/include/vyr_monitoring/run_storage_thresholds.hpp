// The storage element's voltage thresholds a run's chip held, from its register backup.
#pragma once

#include <vector>

namespace vyr_monitoring {

struct StorageThresholds {
    double vovdis = 0;  // overdischarge
    double vchrdy = 0;  // charge ready
    double vovch = 0;   // overcharge

    friend bool operator==(const StorageThresholds&, const StorageThresholds&) = default;
};

// Decoded with the VYR58641B's decoders from a register image in address order, such as the
// backup a monitoring run keeps (the run does not change these thresholds). AssertionError when the
// image does not reach VOVCH or a code has no voltage.
StorageThresholds storage_thresholds(const std::vector<int>& registers);

}  // namespace vyr_monitoring

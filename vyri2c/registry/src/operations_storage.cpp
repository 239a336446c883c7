// Storage-threshold, buck and storage-voltage codecs, by name.
#include "operation_binding.hpp"

namespace vyri2c {

// No entry here has a default, so a call must supply each argument. BUCKCFG_setter, the one with
// two parameters, called with vcfg alone ends in UsageError "BUCKCFG_setter is missing argument
// 'icfg'" before the codec runs.
std::vector<Operation> storage_operations() {
    using binding::op;
    using C = VYR58641B;
    return {
        op("VOVDIS_setter", {"voltage"}, &C::VOVDIS_setter),
        op("VOVDIS_to_voltage", {"reg"}, &C::VOVDIS_to_voltage),
        op("VCHRDY_setter", {"voltage"}, &C::VCHRDY_setter),
        op("VCHRDY_to_voltage", {"reg"}, &C::VCHRDY_to_voltage),
        op("VOVCH_setter", {"voltage"}, &C::VOVCH_setter),
        op("VOVCH_to_voltage", {"reg"}, &C::VOVCH_to_voltage),
        op("VCHRDYBUCK_setter", {"voltage"}, &C::VCHRDYBUCK_setter),
        op("VCHRDYBUCK_to_voltage", {"reg"}, &C::VCHRDYBUCK_to_voltage),
        op("BUCKCFG_setter", {"vcfg", "icfg"}, &C::BUCKCFG_setter),
        op("BUCKCFG_to_buck_voltage", {"reg"}, &C::BUCKCFG_to_buck_voltage),
        op("BUCKCFG_to_buck_timing", {"reg"}, &C::BUCKCFG_to_buck_timing),
        op("STO_to_voltage", {"reg"}, &C::STO_to_voltage),
    };
}

}  // namespace vyri2c

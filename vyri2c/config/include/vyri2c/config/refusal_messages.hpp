// The texts that tell a user why a configuration is refused or what in it is ignored.
#pragma once

#include <string>
#include <string_view>

#include "vyri2c/config/accepted_values.hpp"
#include "vyri2c/core/value.hpp"

namespace vyri2c {

// "9.9 is not accepted; choose 2.4 to 3.581 V"
std::string refused_value_text(const Value& value, const AcceptedValues& accepted);
// "VOVDIS: 9.9 is not accepted; choose 2.4 to 3.581 V"
std::string refused_key_message(std::string_view key, const Value& value,
                                const AcceptedValues& accepted);
// "missing key VOVCH", and "; the file has VOVHC" when a key of the file looks like it.
std::string missing_key_message(std::string_view key, std::string_view similar = {});
// "the configuration holds no mapping of keys to values"
std::string no_mapping_message();
// "SRC1_MPPT_RATIO: the list of values to sweep is empty"
std::string empty_sweep_list_message(std::string_view key);

// "unknown key VOVHC is ignored", and "; did you mean VOVCH?" when it looks like a missing key.
std::string unknown_key_warning(std::string_view key, std::string_view similar = {});
// "key VOVDIS is given more than once; the value on line 42 counts"
std::string repeated_key_warning(std::string_view key, int line);
// "SRC1_MODE: Constant voltage is not "Constant Voltage", "MPPT" or "ZMPP"; it is taken as MPPT"
std::string source_mode_warning(std::string_view key, const Value& mode);
// "TEMP_HOT_CHARGE: 10 is below TEMP_COLD_CHARGE: 20; no temperature is within these limits"
std::string temperature_order_warning(std::string_view hot_key, const Value& hot, std::string_view cold_key,
                                      const Value& cold);

}  // namespace vyri2c

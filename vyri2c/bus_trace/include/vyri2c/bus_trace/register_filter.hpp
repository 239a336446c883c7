// The bus log's filter by register name.
#pragma once

#include <string_view>

#include "vyri2c/bus_trace/bus_entry.hpp"

namespace vyri2c {

// Whether the entry's meaning has a word that begins with the text, in any case: "VOV" finds
// VOVDIS and VOVCH, "vchrdy" VCHRDY and VCHRDYBUCK. An empty text finds every entry.
bool mentions_register(const BusEntry& entry, std::string_view text);

}  // namespace vyri2c

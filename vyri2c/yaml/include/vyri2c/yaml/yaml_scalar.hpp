// YAML 1.1 typing of scalars, exactly as the safe loader of the common Python YAML library does it.
#pragma once

#include <string_view>

#include "vyri2c/core/value.hpp"

namespace vyri2c {

// What an untagged plain scalar resolves to.
enum class PlainTag { Null, Bool, Int, Float, Timestamp, Merge, ValueIndicator, Str };
PlainTag resolve_plain_tag(std::string_view text);

// The value of an untagged plain scalar. A timestamp stays text, since values hold no dates.
// YamlError (message without position) for an integer outside 64 bits, an integer form without
// digits ("0x_"), and the merge and value indicators "<<" and "=", which build nothing.
Value construct_plain_scalar(std::string_view text);

// The value of a scalar with an explicit full tag (tag:yaml.org,2002:int, or "!" for text).
// YamlError for any tag other than str, int, float, bool and null, and for a text that the
// tag's type does not accept.
Value construct_tagged_scalar(std::string_view tag, std::string_view text);

// Whether the text may stand as a plain scalar: YAML 1.1 readers take it for text (a timestamp
// would turn into a date in other readers, so it does not).
bool plain_scalar_reads_as_text(std::string_view text);

}  // namespace vyri2c

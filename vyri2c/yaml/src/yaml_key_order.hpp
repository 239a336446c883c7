// The order of mapping keys that finds a repeated key in logarithmic time whatever the keys are.
#pragma once

#include "vyri2c/core/value.hpp"

namespace vyri2c {

// A strict weak order whose equivalent keys are the equal keys of Python's dicts: numbers by
// exact value across kinds (1, 1.0 and true are one key), every NaN one key (the reference
// loader hands out one shared NaN object), texts byte for byte. Keys are scalars.
struct KeyLess {
    bool operator()(const Value& a, const Value& b) const;
    bool operator()(const Value* a, const Value* b) const { return (*this)(*a, *b); }
};

}  // namespace vyri2c

// A non-negative finite double written in the mini-language's notations, without sign or padding.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace vyr_panels {

// 'e': one digit, `precision` decimals and a signed exponent of at least two digits.
std::string scientific_notation(double magnitude, std::size_t precision, bool alternate);

// 'f': `precision` decimals.
std::string fixed_notation(double magnitude, std::size_t precision, bool alternate);

// 'g' (`dot_zero` false): `precision` significant digits, exponent form below 1e-4 and from
// 10^precision, trailing zeros dropped unless `alternate`. The missing type (`dot_zero` true):
// as 'g' but with at least one digit after the point and exponent form from 10^(precision - 1);
// without a precision the shortest digits that read back as the number, exponent form below 1e-4
// and from 1e16.
std::string general_notation(double magnitude, std::optional<std::size_t> precision, bool alternate,
                             bool dot_zero);

}  // namespace vyr_panels

// Number text that reads and prints the same whatever the user's locale.
#pragma once

namespace vyri2c {

// Sets the C library's LC_NUMERIC back to "C". Qt's application object switches the C library to
// the user's locale, where a comma-decimal locale would read "1.8" as 1 in strtod and its kin;
// programs call this right after creating that object.
void use_c_numeric_locale();

}  // namespace vyri2c

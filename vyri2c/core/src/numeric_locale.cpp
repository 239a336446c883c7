/*
 * Changes process-wide state, so call it before other threads use the locale.
 */
#include "vyri2c/core/numeric_locale.hpp"

#include <clocale>

namespace vyri2c {

void use_c_numeric_locale() { std::setlocale(LC_NUMERIC, "C"); }

}  // namespace vyri2c

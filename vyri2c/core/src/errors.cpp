/*
 * Picks the text shown for an error; an empty message, even a KeyError's, gives plain_reason().
 */
#include "vyri2c/core/errors.hpp"

namespace vyri2c {

std::string describe(const VyrError& e) {
    const std::string message = e.what();
    if (message.empty()) return e.plain_reason();
    if (dynamic_cast<const KeyError*>(&e)) return "missing key " + message;
    return message;
}

}  // namespace vyri2c

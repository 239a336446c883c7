#include "vyri2c/core/errors.hpp"

namespace vyri2c {

std::string describe(const VyrError& e) {
    std::string message = e.what();
    return message.empty() ? e.kind() : std::string(e.kind()) + ": " + message;
}

}  // namespace vyri2c

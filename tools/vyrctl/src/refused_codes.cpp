/*
 * Runs a decoding and turns three kinds of exception into an empty result, with optional wording
 * for the caller.
 */
#include "refused_codes.hpp"

#include "vyri2c/core/errors.hpp"

namespace vyrctl {

namespace {

// Returning std::nullopt_t lets each handler store the wording and give the empty result in one
// return statement.
std::nullopt_t refused(const vyri2c::VyrError& e, std::string* refusal) {
    if (refusal) *refusal = vyri2c::describe(e);
    return std::nullopt;
}

}  // namespace

std::optional<vyri2c::Value> unless_refused(const std::function<vyri2c::Value()>& decoding, std::string* refusal) {
    try {
        return decoding();
    } catch (const vyri2c::AssertionError& e) {
        return refused(e, refusal);
    } catch (const vyri2c::ValueError& e) {
        return refused(e, refusal);
    } catch (const vyri2c::ZeroDivisionError& e) {
        return refused(e, refusal);
    }
}

}  // namespace vyrctl

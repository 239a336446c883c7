/*
 * Multiplies the lengths of the listed values to count a sweep's combinations, and throws when
 * there are more than the limit. Without a list the count is 1.
 */
#include "vyri2c/config/sweep_combinations.hpp"

#include <limits>
#include <string>

#include <fmt/format.h>

#include "vyri2c/core/errors.hpp"

namespace vyri2c {

std::uint64_t sweep_combinations(const Map& entries) {
    std::uint64_t combinations = 1;
    bool overflow = false;
    for (const auto& entry : entries) {
        if (!entry.value.is_list()) continue;
        const std::uint64_t length = entry.value.as_list().size();
        if (length == 0) return 0;
        // Once set, overflow stays set, as the wrapped product means nothing; the loop still goes
        // on, so a later empty list returns 0 instead of throwing.
        overflow = overflow || __builtin_mul_overflow(combinations, length, &combinations);
    }
    if (overflow || combinations > MAX_SWEEP_COMBINATIONS) {
        const std::string count = overflow
                                      ? fmt::format("more than {}", std::numeric_limits<std::uint64_t>::max())
                                      : std::to_string(combinations);
        throw ValueError(fmt::format("The sweep has {} combinations; at most {} can be stepped through", count,
                                     MAX_SWEEP_COMBINATIONS));
    }
    return combinations;
}

}  // namespace vyri2c

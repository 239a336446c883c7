/*
 * Produces repeatable pseudo-random numbers by hashing. uniform and smooth_noise depend on their
 * arguments alone, so values can be asked for in any order, while Random steps a counter through
 * the same mixer.
 */
#include "vyrsim/random.hpp"

#include <cmath>

namespace vyrsim {

std::uint64_t mix64(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

namespace {
// The top 53 bits fit a double exactly, so the result stays below 1.
double to_unit(std::uint64_t bits) { return static_cast<double>(bits >> 11) * 0x1.0p-53; }
}  // namespace

double uniform(std::uint64_t seed, std::uint64_t stream, std::uint64_t index) {
    return to_unit(mix64(mix64(seed ^ mix64(stream)) ^ index));
}

double smooth_noise(std::uint64_t seed, std::uint64_t stream, double x) {
    const double cell = std::floor(x);
    const double f = x - cell;
    // Going through a signed integer gives negative cells a defined wrap: cell -1 becomes 2^64 -
    // 1, and i + 1 wraps to cell 0.
    const auto i = static_cast<std::uint64_t>(static_cast<std::int64_t>(cell));
    const double a = 2.0 * uniform(seed, stream, i) - 1.0;
    const double b = 2.0 * uniform(seed, stream, i + 1) - 1.0;
    const double ease = f * f * (3.0 - 2.0 * f);
    return a + (b - a) * ease;
}

std::uint64_t Random::next() { return mix64(state_++); }

double Random::next_uniform() { return to_unit(next()); }

}  // namespace vyrsim

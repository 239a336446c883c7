// Seeded randomness that gives the same numbers on every platform and for any access pattern.
#pragma once

#include <cstdint>

namespace vyrsim {

// One step of splitmix64: a well-mixed 64-bit value from any 64-bit input.
std::uint64_t mix64(std::uint64_t x);

// Uniform in [0, 1) for (seed, stream, index).
double uniform(std::uint64_t seed, std::uint64_t stream, std::uint64_t index);

// Smooth noise in [-1, 1] over x: random values at whole x, eased in between.
double smooth_noise(std::uint64_t seed, std::uint64_t stream, double x);

// A sequence of uniform numbers, for the bytes that faults corrupt.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    double next_uniform();
    std::uint64_t next();

private:
    std::uint64_t state_;
};

}  // namespace vyrsim

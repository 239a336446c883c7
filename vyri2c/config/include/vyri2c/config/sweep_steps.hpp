// The combinations of a sweep in the order they are written: the last listed key changes fastest.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "vyri2c/core/value.hpp"

namespace vyri2c {

class SweepSteps {
public:
    // FormatError without a mapping; ValueError for more than MAX_SWEEP_COMBINATIONS.
    explicit SweepSteps(const Value& sweep);

    std::uint64_t count() const { return count_; }
    // The keys whose value is a list, in the file's order.
    const std::vector<std::string>& swept_keys() const { return swept_keys_; }
    // The configuration of a step (0-based): every key with one value.
    Value configuration(std::uint64_t step) const;
    // The swept keys' values of a step, in swept_keys order.
    List swept_values(std::uint64_t step) const;

private:
    // A value's position in its list for the step, for each key of the file.
    std::vector<std::size_t> positions(std::uint64_t step) const;

    Map entries_;
    std::vector<std::string> swept_keys_;
    std::vector<std::size_t> swept_entries_;
    std::uint64_t count_ = 0;
};

}  // namespace vyri2c

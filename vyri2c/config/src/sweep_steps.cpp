/*
 * Turns a mapping whose values may be lists into numbered configurations, one for each way of
 * picking an element from every list. The constructor wraps plain values in one-element lists, so
 * the other methods can treat all entries alike. positions turns a step number into one index per
 * entry, and configuration and swept_values look the elements up with it.
 */
#include "vyri2c/config/sweep_steps.hpp"

#include "vyri2c/config/sweep_combinations.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyri2c {

SweepSteps::SweepSteps(const Value& sweep) {
    if (!sweep.is_map()) throw FormatError("The sweep needs a mapping of keys to values");
    entries_ = sweep.as_map();
    count_ = sweep_combinations(entries_);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        auto& entry = entries_[i];
        if (entry.value.is_list()) {
            swept_keys_.push_back(entry.key.str());
            swept_entries_.push_back(i);
        } else {
            entry.value = List{entry.value};
        }
    }
}

std::vector<std::size_t> SweepSteps::positions(std::uint64_t step) const {
    require(step < count_, "no such step of the sweep");
    std::vector<std::size_t> at(entries_.size(), 0);
    for (std::size_t i = entries_.size(); i-- > 0;) {
        const auto length = entries_[i].value.as_list().size();
        // Mixed-radix digits, the last entry fastest: for lists of 2 and 3 elements, step 4 gives
        // 4 % 3 = 1, then 1 % 2 = 1.
        at[i] = static_cast<std::size_t>(step % length);
        step /= length;
    }
    return at;
}

Value SweepSteps::configuration(std::uint64_t step) const {
    const auto at = positions(step);
    Map config;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        config.push_back({entries_[i].key, entries_[i].value.as_list()[at[i]]});
    return Value(config);
}

List SweepSteps::swept_values(std::uint64_t step) const {
    const auto at = positions(step);
    List values;
    for (std::size_t i : swept_entries_) values.push_back(entries_[i].value.as_list()[at[i]]);
    return values;
}

}  // namespace vyri2c

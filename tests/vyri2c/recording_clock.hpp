// A virtual clock that writes every pause into a call log, so tests see where the pauses fall.
#pragma once

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "vyri2c/core/clock.hpp"

class RecordingClock final : public vyri2c::Clock {
public:
    explicit RecordingClock(std::shared_ptr<std::vector<std::string>> log) : log_(std::move(log)) {}

    vyri2c::Nanos now() const override { return now_; }
    // Logged as "sleep <milliseconds>".
    void sleep_until(vyri2c::Nanos t) override {
        const auto pause = std::chrono::duration_cast<std::chrono::milliseconds>(t - now_);
        log_->push_back(fmt::format("sleep {}", pause.count()));
        now_ = std::max(now_, t);
    }

private:
    std::shared_ptr<std::vector<std::string>> log_;
    vyri2c::Nanos now_{0};
};

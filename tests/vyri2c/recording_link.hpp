// A serial link that records every frame written and answers reads from a scripted queue.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "vyri2c/core/errors.hpp"
#include "vyri2c/bridges/serial_link.hpp"

struct Wire {
    std::vector<std::vector<std::uint8_t>> frames;
    std::deque<std::uint8_t> replies;
    std::vector<std::chrono::milliseconds> read_timeouts;
    bool unplugged = false;
};

class RecordingLink : public vyri2c::SerialLink {
public:
    explicit RecordingLink(std::shared_ptr<Wire> wire) : wire_(std::move(wire)) {}

    void write(std::span<const std::uint8_t> bytes) override {
        if (wire_->unplugged) throw vyri2c::SerialError("device disconnected");
        wire_->frames.emplace_back(bytes.begin(), bytes.end());
    }

    // An empty queue answers "nothing arrived" at once, so short reads cost no waiting.
    std::optional<std::uint8_t> read_byte(std::chrono::milliseconds timeout) override {
        if (wire_->unplugged) throw vyri2c::SerialError("device disconnected");
        wire_->read_timeouts.push_back(timeout);
        if (wire_->replies.empty()) return std::nullopt;
        const auto byte = wire_->replies.front();
        wire_->replies.pop_front();
        return byte;
    }

private:
    std::shared_ptr<Wire> wire_;
};

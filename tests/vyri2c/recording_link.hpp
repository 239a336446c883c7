// A serial link that records every frame written and answers reads from a scripted queue.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "vyri2c/core/errors.hpp"
#include "vyri2c/bridges/serial_link.hpp"

struct Wire {
    std::vector<std::vector<std::uint8_t>> frames;
    std::vector<std::chrono::milliseconds> write_timeouts;
    // Bytes already waiting in the input buffer (a late reply), read before the replies.
    std::deque<std::uint8_t> stale;
    std::deque<std::uint8_t> replies;
    std::vector<std::chrono::milliseconds> read_timeouts;
    // For each discard of the input, the number of frames written before it.
    std::vector<std::size_t> discards;
    bool unplugged = false;
    // When set, answers each frame written (the bridge's reply) by appending to the replies.
    std::function<std::vector<std::uint8_t>(const std::vector<std::uint8_t>& frame)> answer;
};

class RecordingLink : public vyri2c::SerialLink {
public:
    explicit RecordingLink(std::shared_ptr<Wire> wire) : wire_(std::move(wire)) {}

    void write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) override {
        if (wire_->unplugged) throw vyri2c::SerialError("device disconnected");
        wire_->frames.emplace_back(bytes.begin(), bytes.end());
        wire_->write_timeouts.push_back(timeout);
        if (wire_->answer)
            for (std::uint8_t byte : wire_->answer(wire_->frames.back())) wire_->replies.push_back(byte);
    }

    // An empty queue answers "nothing arrived" at once, so short reads cost no waiting.
    std::optional<std::uint8_t> read_byte(std::chrono::milliseconds timeout) override {
        if (wire_->unplugged) throw vyri2c::SerialError("device disconnected");
        wire_->read_timeouts.push_back(timeout);
        auto& source = wire_->stale.empty() ? wire_->replies : wire_->stale;
        if (source.empty()) return std::nullopt;
        const auto byte = source.front();
        source.pop_front();
        return byte;
    }

    void discard_input() override {
        if (wire_->unplugged) throw vyri2c::SerialError("device disconnected");
        wire_->discards.push_back(wire_->frames.size());
        wire_->stale.clear();
    }

private:
    std::shared_ptr<Wire> wire_;
};

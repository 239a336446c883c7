// A serial link to the SC18IM704 bridge that records every frame, reply, time-out and stray byte.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vyri2c/bridges/serial_link.hpp"
#include "vyri2c/bus_trace/bridge_frames.hpp"
#include "vyri2c/bus_trace/bus_recorder.hpp"

namespace vyri2c {

class TracedLink final : public SerialLink {
public:
    // Records that the connection to the port opened; its entries count time from now. With a
    // switch, only while it is on: a connection opened before a log is shown is followed from its
    // next frame, and while it is off the bytes pay one look at it.
    TracedLink(std::unique_ptr<SerialLink> link, std::shared_ptr<const BusRecorder> recorder, std::string port,
               std::shared_ptr<const std::atomic<bool>> recording_switch = nullptr);
    ~TracedLink() override;
    TracedLink(const TracedLink&) = delete;
    TracedLink& operator=(const TracedLink&) = delete;

    void write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) override;
    std::optional<std::uint8_t> read_byte(std::chrono::milliseconds timeout) override;
    void discard_input() override;

private:
    bool recording() const { return !recording_ || recording_->load(std::memory_order_relaxed); }
    // Whether the entries of this connection are being recorded, noting when that starts or stops.
    bool follow();
    void record(Nanos at, BusDirection direction, std::vector<std::uint8_t> bytes, std::string meaning) const;
    // A reply that stopped before its end, as far as it came.
    void finish_reply();
    bool awaiting_reply() const { return request_ && reply_.size() < request_->reply_length(); }

    std::unique_ptr<SerialLink> link_;
    std::shared_ptr<const BusRecorder> recorder_;
    std::string port_;
    std::shared_ptr<const std::atomic<bool>> recording_;
    bool following_ = false;
    Nanos opened_;
    std::optional<BridgeRequest> request_;
    std::vector<std::uint8_t> reply_;
    Nanos reply_time_{0};
};

// The link traced, or the link itself when nothing records: without a recorder the bytes pay
// nothing.
std::unique_ptr<SerialLink> traced_link(const std::shared_ptr<const BusRecorder>& recorder,
                                        std::unique_ptr<SerialLink> link, const std::string& port);

}  // namespace vyri2c

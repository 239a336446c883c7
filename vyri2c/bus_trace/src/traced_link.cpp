/*
 * Passes bytes to and from a serial link and records them as whole requests and replies. A write
 * parses the frame into request_, and read_byte gathers bytes in reply_ until the length that
 * request calls for is reached, then records them as one entry. Following starts at construction
 * or at a write, so a reply is matched to a request that was seen. A reply that breaks off is
 * recorded as far as it came by finish_reply.
 */
#include "vyri2c/bus_trace/traced_link.hpp"

#include <utility>

#include <fmt/format.h>

#include "vyri2c/bridges/connection_failure.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyri2c {

namespace {

// 2000 ms reads "2 s", while 1500 ms stays "1500 ms".
std::string duration_text(std::chrono::milliseconds d) {
    return d.count() % 1000 == 0 ? fmt::format("{} s", d.count() / 1000) : fmt::format("{} ms", d.count());
}

}  // namespace

TracedLink::TracedLink(std::unique_ptr<SerialLink> link, std::shared_ptr<const BusRecorder> recorder, std::string port,
                       std::shared_ptr<const std::atomic<bool>> recording_switch)
    : link_(std::move(link)),
      recorder_(std::move(recorder)),
      port_(std::move(port)),
      recording_(std::move(recording_switch)) {
    require(link_ && recorder_, "a traced link needs a link and a recorder");
    opened_ = recorder_->now();
    following_ = recording();
    if (following_) record(opened_, BusDirection::EVENT, {}, "connection to " + port_ + " opened");
}

TracedLink::~TracedLink() {
    // With recording off, neither a partial reply nor a closing line is written.
    if (!following_ || !recording()) return;
    try {
        finish_reply();
        record(recorder_->now(), BusDirection::EVENT, {}, "connection closed");
    } catch (...) {
        // The log may lose its last line; closing the port must not fail for it.
    }
}

bool TracedLink::follow() {
    if (!recording()) {
        // What was gathered is thrown away: bytes missed while recording is off would leave the
        // reply with a gap.
        following_ = false;
        request_.reset();
        reply_.clear();
    } else if (!following_) {
        following_ = true;
        record(recorder_->now(), BusDirection::EVENT, {}, "connection to " + port_ + " followed from here");
    }
    return following_;
}

void TracedLink::record(Nanos at, BusDirection direction, std::vector<std::uint8_t> bytes, std::string meaning) const {
    const double ms = std::chrono::duration<double, std::milli>(at - opened_).count();
    recorder_->record({ms, direction, std::move(bytes), std::move(meaning)});
}

void TracedLink::write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) {
    if (!follow()) return link_->write(bytes, timeout);
    // A new frame ends the wait for the old reply, so what came of it is recorded ahead of this
    // frame.
    finish_reply();
    // Taken before the write, so the entry carries the time the sending began.
    const auto at = recorder_->now();
    BridgeRequest request(bytes, recorder_->names());
    try {
        link_->write(bytes, timeout);
    } catch (const BridgeError& e) {
        record(at, BusDirection::EVENT, {bytes.begin(), bytes.end()}, "not sent: " + connection_failure_cause(e));
        throw;
    }
    record(at, BusDirection::SENT, {bytes.begin(), bytes.end()}, request.text());
    // Set after the write succeeded: a frame that failed leaves no request, and bytes read later
    // count as trailing.
    request_ = std::move(request);
    reply_.clear();
}

std::optional<std::uint8_t> TracedLink::read_byte(std::chrono::milliseconds timeout) {
    // A connection is followed from a frame on, so that each reply meets its request.
    if (!following_ || !follow()) return link_->read_byte(timeout);
    std::optional<std::uint8_t> byte;
    try {
        byte = link_->read_byte(timeout);
    } catch (const BridgeError& e) {
        finish_reply();
        record(recorder_->now(), BusDirection::EVENT, {}, connection_failure_cause(e));
        throw;
    }
    const auto at = recorder_->now();
    if (!byte) {
        // Once a reply is complete, the wait for more is the driver's check that none follows.
        if (!awaiting_reply()) return byte;
        // Built before finish_reply, which clears the counts quoted here, as in "(1 of 3
        // received)".
        const auto event = fmt::format("time-out: no reply byte within {} ({} of {} received)",
                                       duration_text(timeout), reply_.size(), request_->reply_length());
        // A reply that stopped halfway is over; one that has not begun may still come.
        if (!reply_.empty()) finish_reply();
        record(at, BusDirection::EVENT, {}, event);
        return byte;
    }
    if (!awaiting_reply()) {
        record(at, BusDirection::RECEIVED, {*byte}, "trailing byte: it answers no request");
        return byte;
    }
    reply_.push_back(*byte);
    reply_time_ = at;
    // Reached once the byte just added was the last one due; the status event, if there is one,
    // follows its reply.
    if (!awaiting_reply()) {
        record(at, BusDirection::RECEIVED, reply_, request_->reply_text(reply_));
        if (auto problem = request_->reply_event(reply_)) record(at, BusDirection::EVENT, {}, std::move(*problem));
        request_.reset();
    }
    return byte;
}

void TracedLink::discard_input() {
    if (following_ && follow()) finish_reply();
    link_->discard_input();
}

void TracedLink::finish_reply() {
    // read_byte has already recorded a full reply, so just a partial one is written here, at the
    // time of its last byte.
    if (awaiting_reply() && !reply_.empty())
        record(reply_time_, BusDirection::RECEIVED, reply_, request_->reply_text(reply_));
    request_.reset();
    reply_.clear();
}

std::unique_ptr<SerialLink> traced_link(const std::shared_ptr<const BusRecorder>& recorder,
                                        std::unique_ptr<SerialLink> link, const std::string& port) {
    if (!recorder) return link;
    return std::make_unique<TracedLink>(std::move(link), recorder, port);
}

}  // namespace vyri2c

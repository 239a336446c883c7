/*
 * Converts a saved kit state to text made of "key value" lines and back. kit_state_text writes the
 * lines; parse_kit_state splits the text with lines_by_key, then takes out one known key after
 * another and checks its value. Missing, repeated, unknown and out-of-range lines end in a
 * FormatError, so the caller gets a complete state or none. Writer and parser must change
 * together: a line added to one alone makes saved files unreadable.
 */
#include "vyrsim/kit_state_text.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <map>
#include <span>

#include "vyri2c/core/errors.hpp"

namespace vyrsim {

namespace {

using SystemClock = std::chrono::system_clock;

// Far beyond any real run, and well inside what a double holds to the millisecond.
constexpr std::int64_t MAX_TICK = std::int64_t{1} << 50;
// About the year 2109: within what the system clock holds in nanoseconds.
constexpr std::int64_t MAX_SAVED_AT_MS = std::int64_t{1} << 42;

std::string hex(std::span<const std::uint8_t> bytes) {
    std::string text;
    for (std::uint8_t b : bytes) text += fmt::format("{:02X}", b);
    return text;
}

[[noreturn]] void malformed(std::string_view key, std::string_view value) {
    throw vyri2c::FormatError(fmt::format("the line {} has the value \"{}\"", key, value));
}

template <typename Number>
Number number(std::string_view key, std::string_view value) {
    Number n{};
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
    // The number must fill the whole value, so "12x", "12 " and an empty value are refused.
    if (error != std::errc() || end != value.data() + value.size()) malformed(key, value);
    return n;
}

std::int64_t bounded(std::string_view key, std::string_view value, std::int64_t low, std::int64_t high) {
    const auto n = number<std::int64_t>(key, value);
    if (n < low || n > high) malformed(key, value);
    return n;
}

template <std::size_t N>
std::array<std::uint8_t, N> bytes(std::string_view key, std::string_view value) {
    // The exact length is checked first, so the loop below finds two digits for each byte. Long
    // values are cut to 40 characters to keep the message readable.
    if (value.size() != 2 * N) malformed(key, value.size() > 40 ? value.substr(0, 40) : value);
    std::array<std::uint8_t, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        const std::string_view pair = value.substr(2 * i, 2);
        const auto [end, error] = std::from_chars(pair.data(), pair.data() + 2, out[i], 16);
        // In a pair such as "7G" reading stops after the 7 without an error; the end position is
        // what reveals it.
        if (error != std::errc() || end != pair.data() + 2) malformed(key, pair);
    }
    return out;
}

// The lines after the format line, by key; each key once.
std::map<std::string_view, std::string_view, std::less<>> lines_by_key(std::string_view text) {
    // Keys and values are views into the text, so the text must outlive the map.
    std::map<std::string_view, std::string_view, std::less<>> lines;
    bool format_seen = false;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Accepts files whose lines end in a carriage return and a line feed.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        const auto space = line.find(' ');
        const std::string_view key = line.substr(0, space);
        // The split is at the first space. A key that stands alone gets an empty value, which the
        // number and byte readers refuse.
        const std::string_view value = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        // The format is checked before other lines are looked at, so a file of another format is
        // reported as such and not as having unknown lines. Comments and empty lines may come
        // before it.
        if (!format_seen) {
            if (key != "format") throw vyri2c::FormatError("it does not start with its format line");
            const auto format = number<int>(key, value);
            if (format != KIT_STATE_FORMAT)
                throw vyri2c::FormatError(
                    fmt::format("it has format {}; this program reads format {}", format, KIT_STATE_FORMAT));
            format_seen = true;
            continue;
        }
        if (!lines.emplace(key, value).second) throw vyri2c::FormatError(fmt::format("the line {} is repeated", key));
    }
    if (!format_seen) throw vyri2c::FormatError("it is empty");
    return lines;
}

}  // namespace

std::string kit_state_text(const SavedKitState& saved) {
    const ChipState& chip = saved.kit.chip;
    const auto saved_ms = std::chrono::duration_cast<std::chrono::milliseconds>(saved.saved_at.time_since_epoch());
    // The arguments must stand in the order of the lines above them. The storage voltage is
    // written with as many digits as it takes to read back the same double, so saving and loading
    // does not shift it.
    return fmt::format(
        "# The simulated evaluation kit (port SIM) as it stays powered between programs.\n"
        "# Delete this file, or run vyr-sim --power-cycle, to switch it off and on.\n"
        "format {}\n"
        "saved_at {}\n"
        "tick {}\n"
        "storage_v {}\n"
        "overcharged {}\n"
        "chip_pointer {}\n"
        "chip_registers {}\n"
        "loaded_registers {}\n"
        "bridge_registers {}\n"
        "bridge_latch {}\n",
        KIT_STATE_FORMAT, saved_ms.count(), chip.tick, chip.storage_v, chip.overcharged ? 1 : 0, chip.pointer,
        hex(chip.registers), hex(chip.loaded), hex(saved.kit.bridge.registers),
        hex(std::span(&saved.kit.bridge.latch, 1)));
}

SavedKitState parse_kit_state(std::string_view text) {
    auto lines = lines_by_key(text);
    // Taking a line also removes it, so what is left at the end is unknown. The returned view
    // points into the text, not into the map, and stays valid after the erase.
    const auto take = [&lines](std::string_view key) {
        const auto found = lines.find(key);
        if (found == lines.end()) throw vyri2c::FormatError(fmt::format("the line {} is missing", key));
        const std::string_view value = found->second;
        lines.erase(found);
        return value;
    };

    SavedKitState saved;
    ChipState& chip = saved.kit.chip;
    const auto saved_ms = bounded("saved_at", take("saved_at"), 0, MAX_SAVED_AT_MS);
    saved.saved_at = SystemClock::time_point(
        std::chrono::duration_cast<SystemClock::duration>(std::chrono::milliseconds(saved_ms)));
    chip.tick = bounded("tick", take("tick"), 0, MAX_TICK);
    const std::string_view storage = take("storage_v");
    chip.storage_v = number<double>("storage_v", storage);
    // The number reader accepts "inf" and "nan", and a NaN would pass the test for negative
    // values, so finiteness is checked separately.
    if (!std::isfinite(chip.storage_v) || chip.storage_v < 0.0) malformed("storage_v", storage);
    chip.overcharged = bounded("overcharged", take("overcharged"), 0, 1) == 1;
    // The bounds make sure that the narrowing cast loses nothing.
    chip.pointer = static_cast<std::uint8_t>(bounded("chip_pointer", take("chip_pointer"), 0, 255));
    chip.registers = bytes<256>("chip_registers", take("chip_registers"));
    chip.loaded = bytes<256>("loaded_registers", take("loaded_registers"));
    saved.kit.bridge.registers = bytes<BRIDGE_REGISTER_COUNT>("bridge_registers", take("bridge_registers"));
    saved.kit.bridge.latch = bytes<1>("bridge_latch", take("bridge_latch"))[0];
    if (!lines.empty()) throw vyri2c::FormatError(fmt::format("the line {} is unknown", lines.begin()->first));
    return saved;
}

}  // namespace vyrsim

/*
 * Gathers register bytes into 256-entry lists indexed by address, either from the chip or from a
 * register image. Entries start at 0, so a 0 alone doesn't tell whether the address was read.
 */
#include "register_map_read.hpp"

#include <cstddef>
#include <optional>

#include "vyri2c/config/trusted_reads.hpp"

namespace vyrctl {

namespace {

constexpr std::size_t ADDRESS_COUNT = 256;

}  // namespace

std::vector<int> read_register_map(vyri2c::I2cDriver& bridge, const vyri2c::RegisterSet& registers) {
    std::vector<int> bytes(ADDRESS_COUNT, 0);
    const auto& list = registers.get_register_list();
    // Runs are found between list neighbours, so registers must be listed by ascending address to
    // share a burst. 0x00 to 0x2B makes one read of 44 bytes, 0xE0 to 0xE4 one of 5.
    for (std::size_t first = 0; first < list.size();) {
        std::size_t last = first;
        while (last + 1 < list.size() && list[last + 1].address == list[last].address + 1) ++last;
        const int start = list[first].address;
        const auto run = bridge.read_n_registers(start, list[last].address - start + 1);
        for (std::size_t i = 0; i < run.size(); ++i) bytes[static_cast<std::size_t>(start) + i] = run[i];
        first = last + 1;
    }
    return bytes;
}

std::vector<int> read_writable_registers(vyri2c::I2cDriver& bridge, const vyri2c::RegisterSet& registers) {
    std::vector<int> bytes(ADDRESS_COUNT, 0);
    std::optional<int> first;
    int last = 0;
    for (const auto& reg : registers.get_register_list()) {
        if (!reg.writable()) continue;
        if (!first) first = reg.address;
        // Ends as the last writable register in list order, so the span is right only for an
        // ascending list. Read-only registers in between are read along.
        last = reg.address;
    }
    // With nothing writable the bus is not touched.
    if (!first) return bytes;
    // A file written from one corrupted read would pass for the chip's settings.
    const auto span = vyri2c::steady_read(bridge, registers, *first, last - *first + 1);
    for (std::size_t i = 0; i < span.size(); ++i) bytes[static_cast<std::size_t>(*first) + i] = span[i];
    return bytes;
}

std::vector<int> bytes_by_address(const vyri2c::RegisterSetConfig& image) {
    std::vector<int> bytes(ADDRESS_COUNT, 0);
    const auto values = image.register_values_to_list();
    const auto addresses = image.register_addresses_to_list();
    // Pairs the two lists by position.
    for (std::size_t i = 0; i < addresses.size(); ++i) bytes[static_cast<std::size_t>(addresses[i])] = values[i];
    return bytes;
}

}  // namespace vyrctl

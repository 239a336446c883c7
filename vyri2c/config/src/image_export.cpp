/*
 * Writes a register image as text in one of four forms: a plain value list, a C array, JSON or an
 * i2ctransfer command. export_image fetches the values once and hands them to the writer of the
 * chosen form. The writers pair values[i] with entry i of the register list, so both must have the
 * same order and length. The C array and the command leave out registers that cannot be written,
 * while the list and the JSON keep them.
 */
#include "vyri2c/config/image_export.hpp"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "vyri2c/core/errors.hpp"

namespace vyri2c {

// Names are matched exactly, in lower case; anything else is a UsageError.
ImageFormat image_format_from_name(std::string_view name) {
    if (name == "list") return ImageFormat::ValueList;
    if (name == "c") return ImageFormat::CArray;
    if (name == "json") return ImageFormat::Json;
    if (name == "i2ctransfer") return ImageFormat::I2cTransfer;
    throw UsageError("Unknown image format '" + std::string(name) +
                     "' (expected list, c, json or i2ctransfer)");
}

// The values 1 and 171 give "0x01, 0xAB". The separator goes before each value but the first, so
// no values give an empty text.
std::string register_values_text(const std::vector<int>& values) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i)
        out += fmt::format("{}0x{:02X}", i ? ", " : "", values[i]);
    return out;
}

namespace {

bool writable(const RegisterConfig& entry) { return entry.rw.find('w') != std::string::npos; }

std::string c_array(const RegisterSetConfig& image, const std::vector<int>& values) {
    std::string out =
        "/* Register image: {address, value} of the writable registers, in address order. */\n"
        "static const unsigned char vyr_register_image[][2] = {\n";
    auto entries = image.get_register_list();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Skipping inside the loop keeps i in step with the values, which also count the read-only
        // registers.
        if (!writable(entries[i])) continue;
        out += fmt::format("    {{0x{:02X}, 0x{:02X}}}, /* {} */\n", entries[i].address, values[i],
                           entries[i].name);
    }
    return out + "};\n";
}

std::string json_list(const RegisterSetConfig& image, const std::vector<int>& values) {
    // The ordered type keeps name, address and value in this order. JSON has no hexadecimal
    // numbers, so address and value appear in decimal.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    auto entries = image.get_register_list();
    for (std::size_t i = 0; i < entries.size(); ++i)
        list.push_back({{"name", entries[i].name},
                        {"address", entries[i].address},
                        {"value", values[i]}});
    return list.dump(2) + "\n";
}

// One write message per run of consecutive writable addresses, all in one command: read-only
// registers are never addressed, and a chip whose writable registers form one run (the
// VYR58641B's 1 to 23) gets them in one transfer.
std::string i2ctransfer(const RegisterSetConfig& image, const std::vector<int>& values, int bus,
                        int i2c_address) {
    if (bus < 0) throw ValueError(fmt::format("The I2C bus number {} is negative", bus));
    auto entries = image.get_register_list();
    // The -y option answers the tool's confirmation prompt beforehand, so the command can run in a
    // script.
    std::string out = fmt::format("i2ctransfer -y {}", bus);
    // The header has no increment because both paths of the body move i on.
    for (std::size_t i = 0; i < entries.size();) {
        if (!writable(entries[i])) {
            ++i;
            continue;
        }
        // The run covers i up to but not including end. It breaks at a read-only register as well
        // as at a gap in the addresses: writable 1, 2, 3 and 5 make two runs.
        std::size_t end = i + 1;
        while (end < entries.size() && writable(entries[end]) &&
               entries[end].address == entries[end - 1].address + 1)
            ++end;
        // The first byte of a write message is the register address its burst starts at.
        out += fmt::format(" w{}@0x{:02x} 0x{:02x}", end - i + 1, i2c_address, entries[i].address);
        // This leaves i at end, where the search for the next run goes on.
        for (; i < end; ++i) out += fmt::format(" 0x{:02x}", values[i]);
    }
    return out + "\n";
}

}  // namespace

// The bus and the I2C address matter only for the i2ctransfer form; the others ignore them, even a
// negative bus.
std::string export_image(const RegisterSetConfig& image, ImageFormat format, int bus,
                         int i2c_address) {
    std::vector<int> values = image.register_values_to_list();
    switch (format) {
    case ImageFormat::ValueList: return register_values_text(values) + "\n";
    case ImageFormat::CArray: return c_array(image, values);
    case ImageFormat::Json: return json_list(image, values);
    case ImageFormat::I2cTransfer: return i2ctransfer(image, values, bus, i2c_address);
    }
    // Reached only with a format value outside the four cases.
    return {};
}

}  // namespace vyri2c

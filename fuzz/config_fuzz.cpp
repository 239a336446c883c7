// Feeds arbitrary bytes to the YAML reader, the configuration mapping and the image export, and
// checks that what the emitter writes reads back as the same data.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vyri2c/core/errors.hpp"
#include "vyri2c/config/image_export.hpp"
#include "vyri2c/config/vyr58641b_controller.hpp"
#include "vyri2c/yaml/yaml_emitter.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"

using namespace vyri2c;

namespace {

// Kinds must survive too: 1 and 1.0 are equal values but not the same data.
bool same_data(const Value& a, const Value& b) {
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
    case Value::Kind::Float:
        return (std::isnan(a.as_float()) && std::isnan(b.as_float())) || a.as_float() == b.as_float();
    case Value::Kind::Sequence: {
        const List &x = a.as_list(), &y = b.as_list();
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (!same_data(x[i], y[i])) return false;
        return true;
    }
    case Value::Kind::Mapping: {
        const Map &x = a.as_map(), &y = b.as_map();
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (!same_data(x[i].key, y[i].key) || !same_data(x[i].value, y[i].value)) return false;
        return true;
    }
    default: return a == b;
    }
}

// Whether the data holds at most `budget` values and text bytes together. Aliases let a small
// input expand to megabytes, and writing and reading that back would spend the time budget that
// is meant for the reader.
bool small(const Value& v, std::size_t& budget) {
    std::size_t cost = 1 + (v.is_text() ? v.as_text().size() : 0);
    if (cost > budget) return false;
    budget -= cost;
    if (v.is_list())
        for (const auto& item : v.as_list())
            if (!small(item, budget)) return false;
    if (v.is_map())
        for (const auto& entry : v.as_map())
            if (!small(entry.key, budget) || !small(entry.value, budget)) return false;
    return true;
}

void check_round_trip(const Value& doc) {
    std::size_t budget = 16 * 1024;
    if (!doc.is_map() || !small(doc, budget)) return;
    std::vector<YamlEntry> entries;
    for (const auto& entry : doc.as_map()) {
        if (!entry.key.is_text()) return;
        entries.push_back({entry.key.as_text(), entry.value});
    }
    Value back = parse_yaml(emit_yaml_mapping(entries), "emitted");
    if (!same_data(doc, back)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Value doc;
    try {
        doc = parse_yaml(text, "fuzz");
    } catch (const VyrError&) {
        return 0;
    }
    check_round_trip(doc);
    try {
        VYR58641B_Controller controller;
        controller.apply_yaml_config(doc);
        export_image(controller.cfg, ImageFormat::Json);
    } catch (const VyrError&) {
    }
    return 0;
}

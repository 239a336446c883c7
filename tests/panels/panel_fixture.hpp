// The shipped panel description, loaded once per test program, and walks over its parameters.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "vyr_panels/panel_description.hpp"

namespace vyri2c {

// Failed expectations show values in the program's text form.
inline void PrintTo(const Value& v, std::ostream* os) { *os << v.repr(); }

}  // namespace vyri2c

namespace panel_fixture {

// The description is loaded on the first call and lives until the program ends, so pointers into
// it stay valid across tests.
inline const vyr_panels::PanelDescription& panels() {
    static const vyr_panels::PanelDescription loaded =
        vyr_panels::load_panel_description(vyr_panels::source_tree_panel_file());
    return loaded;
}

// Points into the description without owning it; the frame is kept because decoders and resets
// look up sibling parameters there.
struct ParamRef {
    const vyri2c::Value* frame;
    std::string id;
    const vyri2c::Value* param;

    std::string type() const { return param->find("type")->as_text(); }
    bool writable() const {
        // A parameter without a read-write key counts as read-only.
        const vyri2c::Value* access = param->find("read-write");
        return access && access->as_text().find('w') != std::string::npos;
    }
};

// The references point into frames, so the argument must outlive them; a temporary would leave
// them dangling. They keep the order of the frames and of the parameters within each.
inline std::vector<ParamRef> params_of(const vyri2c::Value& frames) {
    std::vector<ParamRef> refs;
    for (const auto& frame : frames.as_list())
        for (const auto& entry : frame.find("params")->as_map())
            refs.push_back({&frame, entry.key.as_text(), &entry.value});
    return refs;
}

inline std::vector<ParamRef> write_read_params() { return params_of(panels().write_read_frame_configs); }
inline std::vector<ParamRef> monitoring_params() { return params_of(panels().monitoring_frame_configs); }

inline std::vector<ParamRef> write_params() {
    std::vector<ParamRef> refs;
    // Filtering keeps the panel's order.
    for (const auto& ref : write_read_params())
        if (ref.writable()) refs.push_back(ref);
    return refs;
}

}  // namespace panel_fixture

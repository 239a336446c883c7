/*
 * Walks a parsed panel document from the top level through pages and frames down to single
 * parameters, and throws at the first rule that is broken. A Checker carries the file name and
 * turns failures into messages, while the free functions carry the place text downwards, adding to
 * it at each level. Pages are checked before the frames because write-read frames must name one of
 * them. Code that runs after a successful check can look up the required keys without testing for
 * null.
 */
#include "panel_checks.hpp"

#include <algorithm>
#include <string>

#include "vyri2c/core/errors.hpp"
#include "vyri2c/registry/operations.hpp"

namespace vyr_panels {

using vyri2c::Value;

namespace {

enum class Want { Any, Text, Int, List, Map, Width, TextOrNone };

const char* describe(Want want) {
    switch (want) {
    case Want::Any: return "a value";
    case Want::Text: return "a text";
    case Want::Int: return "an integer";
    case Want::List: return "a list";
    case Want::Map: return "a mapping";
    case Want::Width: return "an integer or \"default\"";
    case Want::TextOrNone: return "a text or nothing";
    }
    return "a value";
}

// Width takes an integer or exactly the text "default"; another text such as "auto" fails.
// TextOrNone still needs the key to be present when used with require, since a missing key is
// reported before its value is looked at.
bool fits(const Value& v, Want want) {
    switch (want) {
    case Want::Any: return true;
    case Want::Text: return v.is_text();
    case Want::Int: return v.is_int();
    case Want::List: return v.is_list();
    case Want::Map: return v.is_map();
    case Want::Width: return v.is_int() || v == Value("default");
    case Want::TextOrNone: return v.is_text() || v.is_none();
    }
    return false;
}

// Holds the file name that starts each message, so the check functions need to pass just the place
// inside the document. The methods are const and keep no list of problems: the first failure
// leaves through the exception in fail.
class Checker {
public:
    explicit Checker(const std::filesystem::path& file) : file_(file.string()) {}

    [[noreturn]] void fail(const std::string& place, const std::string& problem) const {
        throw vyri2c::FormatError(file_ + ": " + place + ": " + problem);
    }

    // The returned reference points into the document, so it lives no longer than the map it was
    // found in. Callers chain as_text() or as_map() onto it directly, which relies on the kind
    // having been tested here first.
    const Value& require(const Value& map, const char* key, Want want, const std::string& place) const {
        const Value* v = map.find(key);
        if (!v) fail(place, std::string("missing required key \"") + key + "\"");
        expect_key(*v, want, place, key);
        return *v;
    }

    // A missing key is accepted, but a key that is present must have the right kind.
    void optional(const Value& map, const char* key, Want want, const std::string& place) const {
        if (const Value* v = map.find(key)) expect_key(*v, want, place, key);
    }

    // The place is only spelled out for a failure: the panel file is checked at every start.
    void expect_key(const Value& v, Want want, const std::string& place, const char* key) const {
        // The test is made here and repeated in expect, which costs a second look on failure but
        // avoids joining strings for values that fit.
        if (!fits(v, want)) expect(v, want, place + ", key \"" + key + "\"");
    }

    void expect(const Value& v, Want want, const std::string& place) const {
        if (!fits(v, want)) fail(place, std::string("must be ") + describe(want) + ", not " + v.repr());
    }

private:
    std::string file_;
};

// Frames are counted from 1 in messages, so index 0 of a list reads "frame 1". The name is added
// when it is a text, which helps to find the frame in a long file.
std::string frame_place(const char* list_name, std::size_t index, const Value& frame) {
    std::string place = std::string(list_name) + " frame " + std::to_string(index + 1);
    if (const Value* name = frame.find("frame_name"); name && name->is_text())
        place += " (" + name->as_text() + ")";
    return place;
}

// Confirms that a later call of the decoder will get a number of arguments it can take. Arguments
// are the register bytes followed by the decoder entries. With one address and three entries,
// given is 4; an operation with four parameters, one of them having a default, accepts 3 or 4, so
// this passes, while two entries fewer would fail.
void check_decoder(const Checker& c, const Value& param, const Value& params,
                   const std::string& place) {
    const Value& address = c.require(param, "register_address", Want::Any, place);
    std::size_t registers = 1;
    if (address.is_list()) {
        registers = address.as_list().size();
        for (const Value& a : address.as_list()) c.expect(a, Want::Int, place + ", register address");
    } else {
        c.expect_key(address, Want::Int, place, "register_address");
    }
    const std::string& name = c.require(param, "register_decoder", Want::Text, place).as_text();
    std::size_t entries = 0;
    if (const Value* list = param.find("register_decoder_entries")) {
        c.expect_key(*list, Want::List, place, "register_decoder_entries");
        for (const Value& id : list->as_list()) {
            // An entry id must name a parameter of type "EN" in the same frame, because its number
            // is later looked up in that frame's params. A non-text id is turned into a null entry
            // and so ends in the same message as an unknown one.
            const Value* entry = id.is_text() ? params.find(id.as_text()) : nullptr;
            if (!entry || !entry->is_map() || entry->find("type") == nullptr ||
                *entry->find("type") != Value("EN"))
                c.fail(place, "decoder entry " + id.repr() + " is no \"EN\" parameter of its frame");
            ++entries;
        }
    }
    const vyri2c::Operation* op = vyri2c::find_operation(name);
    if (!op) c.fail(place, "unknown decoder \"" + name + "\"");
    std::size_t given = registers + entries;
    // Parameters without a default value must be supplied, which sets the lower bound; the full
    // parameter count sets the upper one.
    auto required = static_cast<std::size_t>(std::count_if(
        op->params.begin(), op->params.end(), [](const vyri2c::Param& p) { return !p.default_value; }));
    if (given < required || given > op->params.size())
        c.fail(place, "decoder \"" + name + "\" cannot take " + std::to_string(given) + " arguments");
}

// The order matters: the kind of param is tested before its keys are looked up, and type is known
// before the rules that depend on it. DD and CK need a list of values, EN accepts a value of
// whatever kind, and TX needs none.
void check_param(const Checker& c, const Value& param, const Value& params, bool write_read,
                 const std::string& place) {
    c.expect(param, Want::Map, place);
    c.require(param, "name", Want::Text, place);
    const std::string& type = c.require(param, "type", Want::Text, place).as_text();
    if (type != "DD" && type != "CK" && type != "EN" && type != "TX")
        c.fail(place, "type \"" + type + "\" is none of DD, CK, EN, TX");
    if (type == "DD" || type == "CK") c.require(param, "values", Want::List, place);
    if (type == "EN") c.require(param, "values", Want::Any, place);
    c.optional(param, "nb_format", Want::Text, place);
    c.optional(param, "info", Want::Text, place);
    // Monitoring parameters stop here, so their access mode and decoder are not examined.
    if (!write_read) return;
    const std::string& access = c.require(param, "read-write", Want::Text, place).as_text();
    // The YAML comments are required just for parameters that can be written; a read-only one may
    // leave them out.
    if (access.find('w') != std::string::npos) {
        c.require(param, "yaml_pre_comment", Want::Text, place);
        c.require(param, "yaml_inline_comment", Want::Text, place);
    }
    if (type != "EN") check_decoder(c, param, params, place);
}

// The pages pointer does two jobs. It is the set of valid parent pages, and its being non-null
// marks the frames as write-read ones, which makes check_param apply the stricter rules. With
// null, parent_frame must still be a text but may name anything.
void check_frames(const Checker& c, const Value& frames, const char* list_name,
                  const Value* pages) {
    for (std::size_t i = 0; i < frames.as_list().size(); ++i) {
        const Value& frame = frames.as_list()[i];
        std::string place = frame_place(list_name, i, frame);
        c.expect(frame, Want::Map, place);
        for (const char* key : {"title", "yaml_frame_title", "parent_frame", "frame_name", "relief"})
            c.require(frame, key, Want::Text, place);
        for (const char* key : {"row", "col"}) c.require(frame, key, Want::Int, place);
        for (const char* key : {"label_width", "widget_width", "borderwidth"})
            c.require(frame, key, Want::Width, place);
        c.optional(frame, "nb_col", Want::Int, place);
        // The lookup needs no null test because parent_frame was among the keys required above.
        const std::string& page = frame.find("parent_frame")->as_text();
        if (pages && !pages->find(page)) c.fail(place, "unknown page \"" + page + "\"");
        const Value& params = c.require(frame, "params", Want::Map, place);
        for (const auto& entry : params.as_map()) {
            // Keys are tested before as_text() is called on them, and the place text is built just
            // for a key that fails.
            if (!fits(entry.key, Want::Text)) c.expect(entry.key, Want::Text, place + ", parameter key");
            const std::string& id = entry.key.as_text();
            check_param(c, entry.value, params, pages != nullptr, place + ", parameter " + id);
        }
    }
}

}  // namespace

void check_panel_document(const Value& document, const std::filesystem::path& file) {
    Checker c(file);
    c.expect(document, Want::Map, "the document");
    c.require(document, "VYR_CLASS", Want::Text, "top level");
    c.require(document, "VYR_CTRL", Want::Text, "top level");
    const Value& pages = c.require(document, "write_read_top_frames", Want::Map, "top level");
    for (const auto& page : pages.as_map()) {
        std::string place = "page " + page.key.str();
        c.expect(page.value, Want::Map, place);
        c.require(page.value, "tab_title", Want::Text, place);
        c.require(page.value, "title", Want::TextOrNone, place);
        c.require(page.value, "row", Want::Int, place);
        c.require(page.value, "col", Want::Int, place);
    }
    // The list kind is established by require before check_frames calls as_list() on it.
    check_frames(c, c.require(document, "write_read_frame_configs", Want::List, "top level"),
                 "write_read_frame_configs", &pages);
    check_frames(c, c.require(document, "monitoring_frame_configs", Want::List, "top level"),
                 "monitoring_frame_configs", nullptr);
    const Value& info = c.require(document, "various_info", Want::Map, "top level");
    for (const auto& entry : info.as_map())
        if (!fits(entry.value, Want::Text)) c.expect(entry.value, Want::Text, "various_info " + entry.key.str());
}

}  // namespace vyr_panels

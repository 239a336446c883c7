/*
 * Turns a list of entries into YAML text by feeding libyaml's event emitter, which calls back to
 * append its output to a string. Nested values are walked recursively, each container being a
 * start event, its contents and an end event. Scalars get their style from the kind of value, so
 * that texts resembling numbers or truth values are quoted and read back as text.
 */
#include "vyri2c/yaml/yaml_emitter.hpp"

#include <yaml.h>

#include <cmath>
#include <new>

#include "vyri2c/core/errors.hpp"
#include "vyri2c/yaml/yaml_scalar.hpp"

namespace vyri2c {

namespace {

// Owns one libyaml emitter and the string it fills. An object serves a single run, since out_ is
// not cleared between runs.
class Emitter {
public:
    Emitter() {
        if (!yaml_emitter_initialize(&emitter_)) throw std::bad_alloc();
        // libyaml keeps the address of out_ from here on, so the object must stay where it is. A
        // copy would write into the other object's string and free the same buffers twice, hence
        // the deleted copy operations.
        yaml_emitter_set_output(&emitter_, &Emitter::write, &out_);
        yaml_emitter_set_unicode(&emitter_, 1);
    }
    ~Emitter() { yaml_emitter_delete(&emitter_); }
    Emitter(const Emitter&) = delete;
    Emitter& operator=(const Emitter&) = delete;

    std::string run(const std::vector<YamlEntry>& entries) {
        yaml_event_t e;
        yaml_stream_start_event_initialize(&e, YAML_UTF8_ENCODING);
        emit(e);
        // The final 1 marks the document start as implicit, which leaves out the "---" line.
        yaml_document_start_event_initialize(&e, nullptr, nullptr, nullptr, 1);
        emit(e);
        yaml_mapping_start_event_initialize(&e, nullptr, nullptr, 1, YAML_BLOCK_MAPPING_STYLE);
        emit(e);
        for (const auto& entry : entries) {
            text(entry.key, false);
            // The flag affects texts alone; a number or list with it set is written in its usual
            // form.
            if (entry.double_quoted && entry.value.is_text()) text(entry.value.as_text(), true);
            else value(entry.value);
        }
        yaml_mapping_end_event_initialize(&e);
        emit(e);
        yaml_document_end_event_initialize(&e, 1);
        emit(e);
        // libyaml buffers output and holds events back to look ahead, so out_ is returned only
        // after the stream has been closed.
        yaml_stream_end_event_initialize(&e);
        emit(e);
        return out_;
    }

private:
    static int write(void* data, unsigned char* buffer, size_t size) {
        static_cast<std::string*>(data)->append(reinterpret_cast<const char*>(buffer), size);
        return 1;
    }

    // yaml_emitter_emit takes over the event's contents even when it fails. That is why callers
    // reuse the same variable for the next event and never delete it.
    void emit(yaml_event_t& e) {
        if (!yaml_emitter_emit(&emitter_, &e))
            throw FormatError(std::string("cannot write YAML: ") +
                              (emitter_.problem ? emitter_.problem : "unknown problem"));
    }

    void scalar(const std::string& s, yaml_scalar_style_t style, int plain_implicit) {
        yaml_event_t e;
        // The explicit length lets a text contain NUL characters. The 1 before the style permits a
        // quoted scalar without a tag, while plain_implicit decides whether a plain one may go
        // untagged.
        if (!yaml_scalar_event_initialize(&e, nullptr, nullptr,
                                          reinterpret_cast<const yaml_char_t*>(s.c_str()),
                                          static_cast<int>(s.size()), plain_implicit, 1, style))
            throw FormatError("cannot write YAML: the text is not valid UTF-8");
        emit(e);
    }

    // With the ANY style libyaml writes plain where the syntax allows it and quotes otherwise. So
    // MPPT stays bare, while the text true becomes 'true' and is not read back as a truth value.
    void text(const std::string& s, bool double_quoted) {
        if (double_quoted) scalar(s, YAML_DOUBLE_QUOTED_SCALAR_STYLE, 0);
        else if (plain_scalar_reads_as_text(s)) scalar(s, YAML_ANY_SCALAR_STYLE, 1);
        else scalar(s, YAML_SINGLE_QUOTED_SCALAR_STYLE, 0);
    }

    void value(const Value& v) {
        yaml_event_t e;
        switch (v.kind()) {
        case Value::Kind::None: scalar("null", YAML_PLAIN_SCALAR_STYLE, 1); break;
        case Value::Kind::Bool: scalar(v.as_bool() ? "true" : "false", YAML_PLAIN_SCALAR_STYLE, 1); break;
        case Value::Kind::Int: scalar(std::to_string(v.as_int()), YAML_PLAIN_SCALAR_STYLE, 1); break;
        case Value::Kind::Float: scalar(yaml_float_text(v.as_float()), YAML_PLAIN_SCALAR_STYLE, 1); break;
        case Value::Kind::Text: text(v.as_text(), false); break;
        case Value::Kind::Sequence:
            yaml_sequence_start_event_initialize(&e, nullptr, nullptr, 1, YAML_BLOCK_SEQUENCE_STYLE);
            emit(e);
            for (const auto& item : v.as_list()) value(item);
            yaml_sequence_end_event_initialize(&e);
            emit(e);
            break;
        case Value::Kind::Mapping:
            yaml_mapping_start_event_initialize(&e, nullptr, nullptr, 1, YAML_BLOCK_MAPPING_STYLE);
            emit(e);
            // Keys go through value() too, so an integer key is written as a number and a text key
            // is quoted by the same rule as other texts.
            for (const auto& entry : v.as_map()) {
                value(entry.key);
                value(entry.value);
            }
            yaml_mapping_end_event_initialize(&e);
            emit(e);
            break;
        }
    }

    yaml_emitter_t emitter_;
    std::string out_;
};

}  // namespace

std::string yaml_float_text(double d) {
    if (std::isnan(d)) return ".nan";
    if (std::isinf(d)) return d > 0 ? ".inf" : "-.inf";
    std::string text = float_repr(d);
    auto e = text.find('e');
    // YAML 1.1 takes a number with an exponent for a float only if it has a point. So 1e-06
    // becomes 1.0e-06, while 1.5e-07 already has one and is left alone.
    if (e != std::string::npos && text.find('.') == std::string::npos) text.insert(e, ".0");
    return text;
}

// The temporary Emitter releases libyaml's buffers on return and also when a FormatError passes
// through. An empty list of entries yields "{}".
std::string emit_yaml_mapping(const std::vector<YamlEntry>& entries) {
    return Emitter().run(entries);
}

}  // namespace vyri2c

#include "vyri2c/yaml/yaml_reader.hpp"

#include <yaml.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "vyri2c/core/errors.hpp"
#include "vyri2c/core/native_path.hpp"
#include "vyri2c/yaml/yaml_scalar.hpp"

namespace vyri2c {

namespace {

// Aliases copy their node, so a small text could otherwise expand without bound; nesting is
// bounded because values are destroyed and compared recursively.
constexpr std::size_t MAX_NODES = 250'000;
constexpr std::size_t MAX_DEPTH = 1'000;

constexpr std::string_view MERGE_TAG = "tag:yaml.org,2002:merge";
constexpr std::string_view SEQ_TAG = "tag:yaml.org,2002:seq";
constexpr std::string_view MAP_TAG = "tag:yaml.org,2002:map";

struct Node {
    Value value;
    std::size_t count = 1;
    std::size_t depth = 1;
};

// Python's dict semantics for keys: numbers by value (1, 1.0 and true are one key), and every
// .nan one key, since the reference loader hands out one shared NaN object.
bool same_key(const Value& a, const Value& b) {
    if (a.is_float() && b.is_float() && std::isnan(a.as_float()) && std::isnan(b.as_float()))
        return true;
    return a == b;
}

std::size_t key_hash(const Value& v) {
    switch (v.kind()) {
    case Value::Kind::Text: return std::hash<std::string>{}(v.as_text());
    case Value::Kind::Bool: return std::hash<std::int64_t>{}(v.as_bool() ? 1 : 0);
    case Value::Kind::Int: return std::hash<std::int64_t>{}(v.as_int());
    case Value::Kind::Float: {
        double d = v.as_float();
        if (std::isnan(d)) return 0x7ff8;
        if (d == std::trunc(d) && std::fabs(d) < 9.2e18)
            return std::hash<std::int64_t>{}(static_cast<std::int64_t>(d));
        return std::hash<double>{}(d);
    }
    default: return 0;
    }
}

struct Pair {
    Value key;
    Node value;
    bool merge = false;
    yaml_mark_t value_mark{};
};

struct Frame {
    bool mapping = false;
    std::string anchor;
    yaml_mark_t mark{};
    List items;
    std::vector<Pair> pairs;
    bool has_key = false;
    Pair pending;
    std::size_t count = 1;
    std::size_t depth = 1;
};

struct ParserHandle {
    yaml_parser_t parser;
    ParserHandle() {
        if (!yaml_parser_initialize(&parser)) throw std::bad_alloc();
    }
    ~ParserHandle() { yaml_parser_delete(&parser); }
    ParserHandle(const ParserHandle&) = delete;
    ParserHandle& operator=(const ParserHandle&) = delete;
};

struct EventHandle {
    yaml_event_t event;
    ~EventHandle() { yaml_event_delete(&event); }
};

class Builder {
public:
    Builder(std::string_view text, std::string_view source) : text_(text), source_(source) {
        yaml_parser_set_input_string(&handle_.parser,
                                     reinterpret_cast<const unsigned char*>(text.data()),
                                     text.size());
    }

    Value build() {
        bool seen_document = false;
        Value root;
        for (;;) {
            EventHandle e;
            if (!yaml_parser_parse(&handle_.parser, &e.event)) parse_failure();
            const yaml_event_t& ev = e.event;
            switch (ev.type) {
            case YAML_STREAM_END_EVENT: return root;
            case YAML_DOCUMENT_START_EVENT:
                if (seen_document)
                    fail(ev.start_mark, "expected a single document in the stream, but found another document");
                seen_document = true;
                anchors_.clear();
                break;
            case YAML_DOCUMENT_END_EVENT:
                root = std::move(root_);
                break;
            case YAML_SCALAR_EVENT: scalar(ev); break;
            case YAML_ALIAS_EVENT: alias(ev); break;
            case YAML_SEQUENCE_START_EVENT:
            case YAML_MAPPING_START_EVENT: start_collection(ev); break;
            case YAML_SEQUENCE_END_EVENT:
            case YAML_MAPPING_END_EVENT: end_collection(); break;
            default: break;
            }
        }
    }

private:
    [[noreturn]] void fail(const yaml_mark_t& mark, const std::string& problem) const {
        throw YamlError(std::string(source_) + ", line " + std::to_string(mark.line + 1) +
                        ", column " + std::to_string(mark.column + 1) + ": " + problem);
    }

    [[noreturn]] void parse_failure() const {
        const yaml_parser_t& p = handle_.parser;
        std::string problem = p.problem ? p.problem : "invalid YAML";
        if (p.error == YAML_READER_ERROR) {
            yaml_mark_t mark{};
            std::size_t end = std::min(p.problem_offset, text_.size());
            for (std::size_t i = 0; i < end; ++i) {
                if (text_[i] == '\n') {
                    ++mark.line;
                    mark.column = 0;
                } else {
                    ++mark.column;
                }
            }
            fail(mark, problem);
        }
        if (p.context)
            problem += " (" + std::string(p.context) + " at line " +
                       std::to_string(p.context_mark.line + 1) + ", column " +
                       std::to_string(p.context_mark.column + 1) + ")";
        fail(p.problem_mark, problem);
    }

    static std::string_view tag_of(const unsigned char* tag) {
        return tag ? std::string_view(reinterpret_cast<const char*>(tag)) : std::string_view{};
    }

    void check_anchor(const yaml_event_t& ev, const unsigned char* anchor) {
        if (!anchor) return;
        std::string name(reinterpret_cast<const char*>(anchor));
        bool open = std::any_of(stack_.begin(), stack_.end(),
                                [&](const Frame& f) { return f.anchor == name; });
        if (open || anchors_.count(name)) fail(ev.start_mark, "found duplicate anchor &" + name);
    }

    bool key_position() const {
        return !stack_.empty() && stack_.back().mapping && !stack_.back().has_key;
    }

    void scalar(const yaml_event_t& ev) {
        const auto& s = ev.data.scalar;
        check_anchor(ev, s.anchor);
        std::string_view text(reinterpret_cast<const char*>(s.value), s.length);
        std::string_view tag = tag_of(s.tag);
        bool untagged = tag.empty() || tag == "!";
        if (tag == SEQ_TAG || tag == MAP_TAG)
            fail(ev.start_mark, std::string("expected a ") +
                                    (tag == SEQ_TAG ? "sequence" : "mapping") +
                                    " node, but found a scalar");
        Node node;
        bool merge = false;
        try {
            if (untagged && s.plain_implicit) {
                PlainTag plain = resolve_plain_tag(text);
                if (key_position() && plain == PlainTag::Merge) merge = true;
                else if (key_position() && plain == PlainTag::ValueIndicator) node.value = Value(text);
                else node.value = construct_plain_scalar(text);
            } else if (untagged) {
                node.value = Value(text);
            } else if (tag == MERGE_TAG && key_position()) {
                merge = true;
            } else {
                node.value = construct_tagged_scalar(tag, text);
            }
        } catch (const YamlError& e) {
            fail(ev.start_mark, e.what());
        }
        if (s.anchor) anchors_[reinterpret_cast<const char*>(s.anchor)] = node;
        deliver(std::move(node), ev.start_mark, merge);
    }

    void alias(const yaml_event_t& ev) {
        std::string name(reinterpret_cast<const char*>(ev.data.alias.anchor));
        auto it = anchors_.find(name);
        if (it == anchors_.end()) {
            bool open = std::any_of(stack_.begin(), stack_.end(),
                                    [&](const Frame& f) { return f.anchor == name; });
            fail(ev.start_mark, open ? "the alias *" + name + " refers to a node that contains it"
                                     : "found undefined alias *" + name);
        }
        deliver(it->second, ev.start_mark, false);
    }

    void start_collection(const yaml_event_t& ev) {
        bool mapping = ev.type == YAML_MAPPING_START_EVENT;
        const unsigned char* anchor =
            mapping ? ev.data.mapping_start.anchor : ev.data.sequence_start.anchor;
        std::string_view tag =
            tag_of(mapping ? ev.data.mapping_start.tag : ev.data.sequence_start.tag);
        check_anchor(ev, anchor);
        if (!tag.empty() && tag != "!" && tag != (mapping ? MAP_TAG : SEQ_TAG)) {
            if (tag == SEQ_TAG || tag == MAP_TAG)
                fail(ev.start_mark, std::string("expected a ") +
                                        (tag == SEQ_TAG ? "sequence" : "mapping") + " node, but found a " +
                                        (mapping ? "mapping" : "sequence"));
            if (tag.starts_with("tag:yaml.org,2002:") &&
                (tag.ends_with(":str") || tag.ends_with(":int") || tag.ends_with(":float") ||
                 tag.ends_with(":bool") || tag.ends_with(":null")))
                fail(ev.start_mark, std::string("expected a scalar node, but found a ") +
                                        (mapping ? "mapping" : "sequence"));
            fail(ev.start_mark, "the tag " + std::string(tag) + " builds no plain data");
        }
        if (stack_.size() + 1 > MAX_DEPTH) fail(ev.start_mark, "the data is nested too deeply");
        Frame frame;
        frame.mapping = mapping;
        frame.mark = ev.start_mark;
        if (anchor) frame.anchor = reinterpret_cast<const char*>(anchor);
        stack_.push_back(std::move(frame));
    }

    void end_collection() {
        Frame frame = std::move(stack_.back());
        stack_.pop_back();
        Node node;
        node.count = frame.count;
        node.depth = frame.depth;
        node.value = frame.mapping ? Value(flatten(frame)) : Value(std::move(frame.items));
        if (!frame.anchor.empty()) anchors_[frame.anchor] = node;
        deliver(std::move(node), frame.mark, false);
    }

    // Merged entries come first, then the mapping's own, so that its own keys win.
    Map flatten(Frame& frame) {
        std::vector<const Map*> merged;
        std::vector<Pair*> own;
        for (auto& pair : frame.pairs) {
            if (!pair.merge) {
                own.push_back(&pair);
                continue;
            }
            const Value& v = pair.value.value;
            if (v.is_map()) {
                merged.push_back(&v.as_map());
            } else if (v.is_list()) {
                std::vector<const Map*> sub;
                for (const auto& item : v.as_list()) {
                    if (!item.is_map())
                        fail(pair.value_mark, "expected a mapping for merging, but found " +
                                                  item.repr());
                    sub.push_back(&item.as_map());
                }
                merged.insert(merged.end(), sub.rbegin(), sub.rend());
            } else {
                fail(pair.value_mark, "expected a mapping or list of mappings for merging");
            }
        }
        Map out;
        std::unordered_multimap<std::size_t, std::size_t> index;
        auto put = [&](const Value& key, Value value) {
            std::size_t h = key_hash(key);
            auto [lo, hi] = index.equal_range(h);
            for (auto it = lo; it != hi; ++it) {
                if (same_key(out[it->second].key, key)) {
                    out[it->second].value = std::move(value);
                    return;
                }
            }
            index.emplace(h, out.size());
            out.push_back(MapEntry{key, std::move(value)});
        };
        for (const Map* m : merged)
            for (const auto& entry : *m) put(entry.key, entry.value);
        for (Pair* pair : own) put(pair->key, std::move(pair->value.value));
        return out;
    }

    void deliver(Node node, const yaml_mark_t& mark, bool merge) {
        nodes_ += node.count;
        if (nodes_ > MAX_NODES)
            fail(mark, "the document expands to more than " + std::to_string(MAX_NODES) + " values");
        if (stack_.size() + node.depth > MAX_DEPTH) fail(mark, "the data is nested too deeply");
        if (stack_.empty()) {
            root_ = std::move(node.value);
            return;
        }
        Frame& top = stack_.back();
        top.count += node.count;
        top.depth = std::max(top.depth, node.depth + 1);
        if (!top.mapping) {
            top.items.push_back(std::move(node.value));
        } else if (!top.has_key) {
            if (node.value.is_list() || node.value.is_map()) fail(mark, "found unhashable key");
            top.pending = Pair{std::move(node.value), {}, merge, {}};
            top.has_key = true;
        } else {
            top.pending.value = std::move(node);
            top.pending.value_mark = mark;
            top.pairs.push_back(std::move(top.pending));
            top.has_key = false;
        }
    }

    ParserHandle handle_;
    std::string_view text_;
    std::string_view source_;
    std::vector<Frame> stack_;
    std::map<std::string, Node> anchors_;
    Value root_;
    std::size_t nodes_ = 0;
};

}  // namespace

Value parse_yaml(std::string_view text, std::string_view source) {
    return Builder(text, source).build();
}

Value read_yaml_file(const std::filesystem::path& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(open_file(path, "rb"), &std::fclose);
    if (!file) throw FileError("cannot open " + path_text(path) + ": " + std::strerror(errno));
    std::string text;
    char buffer[8192];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, n);
    if (std::ferror(file.get()))
        throw FileError("cannot read " + path_text(path) + ": " + std::strerror(errno));
    return parse_yaml(text, path_text(path));
}

Value parse_yaml_node(std::string_view text) { return parse_yaml(text, "argument"); }

}  // namespace vyri2c

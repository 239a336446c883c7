/*
 * Turns YAML text into a Value in one pass over libyaml's events. Open collections wait as frames
 * on a stack; a finished node is delivered to the innermost frame or becomes the root, and the
 * tree is turned into a Value when the document ends. Anchors map to shared nodes, so an alias
 * adds only a pointer to the tree, while running totals charge it with all it stands for. Mappings
 * are merged and freed of repeated keys as they close, and the list of repeated keys is sorted at
 * the end of the stream.
 */
#include "vyri2c/yaml/yaml_reader.hpp"

#include <yaml.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "vyri2c/core/errors.hpp"
#include "vyri2c/core/native_path.hpp"
#include "vyri2c/yaml/yaml_scalar.hpp"
#include "yaml_key_order.hpp"
#include "yaml_tree.hpp"

namespace vyri2c {

namespace {

// What a document may cost once its aliases are expanded: a small text could otherwise grow
// without bound. The bytes leave room for any file of MAX_YAML_FILE_BYTES without aliases at
// MAX_VALUES values. Nesting is bounded because values are destroyed and compared recursively.
constexpr std::size_t MAX_VALUES = 250'000;
constexpr std::size_t MAX_BYTES = std::size_t{16} << 20;
constexpr std::size_t MAX_DEPTH = 1'000;

constexpr std::string_view MERGE_TAG = "tag:yaml.org,2002:merge";
constexpr std::string_view SEQ_TAG = "tag:yaml.org,2002:seq";
constexpr std::string_view MAP_TAG = "tag:yaml.org,2002:map";

std::string mebibytes(std::size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

// The marks are kept apart because a bad merge value is reported where the value stands, a
// repeated key by the line of the key.
struct Pair {
    TreeNodePtr key;
    TreeNodePtr value;
    bool merge = false;
    yaml_mark_t key_mark{};
    yaml_mark_t value_mark{};
};

// A collection whose end event has not come yet. A sequence fills items; a mapping fills pairs,
// with has_key and pending holding a key until its value arrives.
struct Frame {
    bool mapping = false;
    std::string anchor;
    yaml_mark_t mark{};
    std::vector<TreeNodePtr> items;
    std::vector<Pair> pairs;
    bool has_key = false;
    Pair pending;
};

// Owns the parser's buffers, which a copy would free a second time. When initialization fails, the
// constructor throws and the destructor does not run.
struct ParserHandle {
    yaml_parser_t parser;
    ParserHandle() {
        if (!yaml_parser_initialize(&parser)) throw std::bad_alloc();
    }
    ~ParserHandle() { yaml_parser_delete(&parser); }
    ParserHandle(const ParserHandle&) = delete;
    ParserHandle& operator=(const ParserHandle&) = delete;
};

// Frees the event at the end of each turn of the loop, also when a handler throws. libyaml clears
// the event before it parses, so after a failed parse there is nothing in it to free.
struct EventHandle {
    yaml_event_t event;
    ~EventHandle() { yaml_event_delete(&event); }
};

class Builder {
public:
    // The parser reads the text in place, and text_ and source_ are views, so the memory behind
    // both must outlive the builder.
    Builder(std::string_view text, std::string_view source, std::vector<DuplicateKey>* duplicates)
        : text_(text), source_(source), duplicates_(duplicates) {
        yaml_parser_set_input_string(&handle_.parser,
                                     reinterpret_cast<const unsigned char*>(text.data()),
                                     text.size());
    }

    // Runs once per builder, as the totals are not reset. A stream without a document returns the
    // default Value, the same that a null scalar gives.
    Value build() {
        bool seen_document = false;
        Value root;
        for (;;) {
            EventHandle e;
            if (!yaml_parser_parse(&handle_.parser, &e.event)) parse_failure();
            const yaml_event_t& ev = e.event;
            switch (ev.type) {
            case YAML_STREAM_END_EVENT:
                // Inner mappings close, and report, before the outer ones that began earlier.
                // Sorting puts the dropped lines in ascending order and leaves entries of one line
                // as they were found.
                if (duplicates_)
                    std::stable_sort(duplicates_->begin(), duplicates_->end(),
                                     [](const DuplicateKey& a, const DuplicateKey& b) {
                                         return a.line_dropped < b.line_dropped;
                                     });
                return root;
            case YAML_DOCUMENT_START_EVENT:
                if (seen_document)
                    fail(ev.start_mark, "expected a single document in the stream, but found another document");
                seen_document = true;
                anchors_.clear();
                break;
            case YAML_DOCUMENT_END_EVENT:
                // Only the tree holds its nodes now, so that unshared ones are moved, not copied.
                anchors_.clear();
                if (root_) root = take_value(std::move(root_));
                root_.reset();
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
        if (p.error == YAML_MEMORY_ERROR) throw std::bad_alloc();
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
        if (p.error == YAML_SCANNER_ERROR && tab_in_indentation(p.problem_mark))
            fail(p.problem_mark, "tabs cannot indent YAML; use spaces");
        if (p.context)
            problem += " (" + std::string(p.context) + " at line " +
                       std::to_string(p.context_mark.line + 1) + ", column " +
                       std::to_string(p.context_mark.column + 1) + ")";
        fail(p.problem_mark, problem);
    }

    // libyaml says of a tab before a line's content only that it starts no token, or that it
    // violates the indentation of a scalar it was not part of.
    bool tab_in_indentation(const yaml_mark_t& mark) const {
        // The parser counts no columns for a byte order mark; unless it is skipped, columns of the
        // first line would be off by three.
        std::size_t start = text_.starts_with("\xEF\xBB\xBF") ? 3 : 0;
        for (std::size_t line = 0; line < mark.line; ++line) {
            start = text_.find_first_of("\r\n", start);
            if (start == std::string_view::npos) return false;
            start += text_.compare(start, 2, "\r\n") == 0 ? 2 : 1;
        }
        // Indentation is ASCII, so its columns are its bytes.
        for (std::size_t i = start; i < text_.size() && (text_[i] == ' ' || text_[i] == '\t'); ++i)
            if (i - start == mark.column) return text_[i] == '\t';
        return false;
    }

    static std::string_view tag_of(const unsigned char* tag) {
        return tag ? std::string_view(reinterpret_cast<const char*>(tag)) : std::string_view{};
    }

    // An anchor stands for nothing while its collection is open, so that an alias inside it is
    // told apart from an undefined one.
    void check_anchor(const yaml_event_t& ev, const unsigned char* anchor) {
        if (!anchor) return;
        std::string name(reinterpret_cast<const char*>(anchor));
        // Names stay taken until the document ends, so a second &a fails even when the node of the
        // first is long complete.
        if (anchors_.count(name)) fail(ev.start_mark, "found duplicate anchor &" + name);
    }

    // True when the next node would be a key. It is false at the root and inside sequences, where
    // << is therefore no merge key.
    bool key_position() const {
        return !stack_.empty() && stack_.back().mapping && !stack_.back().has_key;
    }

    void scalar(const yaml_event_t& ev) {
        const auto& s = ev.data.scalar;
        check_anchor(ev, s.anchor);
        std::string_view text(reinterpret_cast<const char*>(s.value), s.length);
        std::string_view tag = tag_of(s.tag);
        bool untagged = tag.empty() || tag == "!";
        // Tested ahead of construction so that the message can name both kinds of node;
        // construct_tagged_scalar would only say that the tag builds no plain data.
        if (tag == SEQ_TAG || tag == MAP_TAG)
            fail(ev.start_mark, std::string("expected a ") +
                                    (tag == SEQ_TAG ? "sequence" : "mapping") +
                                    " node, but found a scalar");
        Value value;
        bool merge = false;
        try {
            // Quoted and block scalars without a tag come with plain_implicit unset: "12" in
            // quotes takes the next branch and stays text, a bare 12 is resolved to an integer.
            if (untagged && s.plain_implicit) {
                PlainTag plain = resolve_plain_tag(text);
                // Both << and = have a meaning of their own only as keys. Elsewhere they reach
                // construct_plain_scalar, which throws for them.
                if (key_position() && plain == PlainTag::Merge) merge = true;
                else if (key_position() && plain == PlainTag::ValueIndicator) value = Value(text);
                else value = construct_plain_scalar(text);
            } else if (untagged) {
                value = Value(text);
            } else if (tag == MERGE_TAG && key_position()) {
                merge = true;
            } else {
                value = construct_tagged_scalar(tag, text);
            }
        } catch (const YamlError& e) {
            // The scalar functions know no position, so their message is thrown again with the
            // source and mark added.
            fail(ev.start_mark, e.what());
        }
        TreeNodePtr node = scalar_node(std::move(value));
        if (s.anchor) anchors_[reinterpret_cast<const char*>(s.anchor)] = node;
        deliver(node, ev.start_mark, merge, true);
    }

    void alias(const yaml_event_t& ev) {
        std::string name(reinterpret_cast<const char*>(ev.data.alias.anchor));
        auto it = anchors_.find(name);
        if (it == anchors_.end()) fail(ev.start_mark, "found undefined alias *" + name);
        // A null entry marks a collection that is still open: in &a [*a] the alias arrives before
        // end_collection has stored the node.
        if (!it->second)
            fail(ev.start_mark, "the alias *" + name + " refers to a node that contains it");
        // The same node is delivered again, not a copy. As it is not fresh, an alias to a node of
        // 10 values adds 10 to the total.
        deliver(it->second, ev.start_mark, false, false);
    }

    void start_collection(const yaml_event_t& ev) {
        bool mapping = ev.type == YAML_MAPPING_START_EVENT;
        const unsigned char* anchor =
            mapping ? ev.data.mapping_start.anchor : ev.data.sequence_start.anchor;
        std::string_view tag =
            tag_of(mapping ? ev.data.mapping_start.tag : ev.data.sequence_start.tag);
        check_anchor(ev, anchor);
        // Accepted are no tag, a lone ! and the tag of the collection's own kind. The tests inside
        // only choose the message, as each way through this block throws.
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
        // Checked before the push, since deliver sees a collection only once it is closed and the
        // stack would have grown by then. With 999 frames open another may start, with 1000 it may
        // not.
        if (stack_.size() + 1 > MAX_DEPTH) fail(ev.start_mark, "the data is nested too deeply");
        Frame frame;
        frame.mapping = mapping;
        frame.mark = ev.start_mark;
        if (anchor) {
            frame.anchor = reinterpret_cast<const char*>(anchor);
            anchors_[frame.anchor] = nullptr;
        }
        stack_.push_back(std::move(frame));
    }

    void end_collection() {
        // The frame must leave the stack before its node is delivered: deliver appends to whatever
        // is on top, which has to be the parent, or takes the node as root when nothing is left.
        Frame frame = std::move(stack_.back());
        stack_.pop_back();
        TreeNodePtr node = frame.mapping
                               ? collection_node(TreeNode::Kind::Mapping, flatten(frame))
                               : collection_node(TreeNode::Kind::Sequence, std::move(frame.items));
        if (!frame.anchor.empty()) anchors_[frame.anchor] = node;
        deliver(node, frame.mark, false, true);
    }

    // Merged entries come first, then the mapping's own, so that its own keys win. Keys and
    // values in turn, each key once.
    std::vector<TreeNodePtr> flatten(const Frame& frame) {
        // Sources of merged entries from weakest to strongest, since put lets a later value
        // replace an earlier one.
        std::vector<const TreeNode*> merged;
        std::vector<const Pair*> own;
        for (const auto& pair : frame.pairs) {
            if (!pair.merge) {
                own.push_back(&pair);
                continue;
            }
            const TreeNode& v = *pair.value;
            if (v.kind == TreeNode::Kind::Mapping) {
                merged.push_back(&v);
            } else if (v.kind == TreeNode::Kind::Sequence) {
                std::vector<const TreeNode*> sub;
                for (const auto& item : v.children) {
                    if (item->kind != TreeNode::Kind::Mapping)
                        fail(pair.value_mark, "expected a mapping for merging, but found " +
                                                  to_value(*item).repr());
                    sub.push_back(item.get());
                }
                // In a list the earlier mapping wins, so the list is appended in reverse: <<: [A,
                // B] becomes B, A, and A overwrites what both define.
                merged.insert(merged.end(), sub.rbegin(), sub.rend());
            } else {
                fail(pair.value_mark, "expected a mapping or list of mappings for merging");
            }
        }
        std::vector<TreeNodePtr> out;
        // An ordered index: hashed keys can be chosen to collide, which made reading quadratic.
        std::map<const Value*, std::size_t, KeyLess> index;
        // The position of the key's value in out.
        auto put = [&](const TreeNodePtr& key, const TreeNodePtr& value) {
            // The index points at the scalar inside the key's node, which out keeps alive. The
            // stored position is the value's, one past the key: with out empty, the key lands at
            // 0, its value at 1.
            auto [it, inserted] = index.try_emplace(&key->scalar, out.size() + 1);
            if (inserted) {
                out.push_back(key);
                out.push_back(value);
            } else {
                // Only the value changes, so a repeated key keeps its first place and form: 1: a
                // followed by 1.0: b leaves the key 1 with b.
                out[it->second] = value;
            }
            return it->second;
        };
        for (const TreeNode* m : merged)
            for (std::size_t i = 0; i + 1 < m->children.size(); i += 2)
                put(m->children[i], m->children[i + 1]);
        std::map<std::size_t, int> own_line;  // value position -> line of the key that set it
        std::vector<std::pair<std::size_t, int>> dropped;
        for (const Pair* pair : own) {
            std::size_t position = put(pair->key, pair->value);
            int line = static_cast<int>(pair->key_mark.line) + 1;
            if (!duplicates_) continue;
            // Only the mapping's own keys are entered here, so one that overrides a merged key
            // counts as first and is not reported.
            auto [it, first] = own_line.try_emplace(position, line);
            if (!first) {
                dropped.emplace_back(position, it->second);
                it->second = line;
            }
        }
        // Waits until all own keys are placed, as only then does own_line hold the surviving line:
        // in the example 3 and 5 are both reported with 8. The key sits one place before its
        // value.
        for (const auto& [position, line] : dropped)
            duplicates_->push_back(
                DuplicateKey{out[position - 1]->scalar.str(), own_line.at(position), line});
        return out;
    }

    // Fresh nodes add themselves, their children being counted already; an alias adds all it
    // stands for. So the totals bound both the plain data and the work of merging.
    void deliver(const TreeNodePtr& node, const yaml_mark_t& mark, bool merge, bool fresh) {
        // The totals only grow: a value that a repeated key later replaces has still been paid
        // for.
        values_ += fresh ? 1 : node->values;
        bytes_ += fresh ? own_bytes(*node) : node->bytes;
        if (values_ > MAX_VALUES)
            fail(mark, "the document expands to more than " + std::to_string(MAX_VALUES) + " values");
        if (bytes_ > MAX_BYTES)
            fail(mark, "the document expands to more than " + mebibytes(MAX_BYTES));
        // The stack gives the collections open around the node, the node its own depth. An alias
        // can bring many levels at once that start_collection did not see at this place.
        if (stack_.size() + node->depth > MAX_DEPTH) fail(mark, "the data is nested too deeply");
        if (stack_.empty()) {
            root_ = node;
            return;
        }
        Frame& top = stack_.back();
        if (!top.mapping) {
            top.items.push_back(node);
        } else if (!top.has_key) {
            // Keys have to be scalars because the index in flatten compares nothing but the node's
            // scalar member.
            if (node->kind != TreeNode::Kind::Scalar) fail(mark, "found unhashable key");
            top.pending = Pair{node, nullptr, merge, mark, {}};
            top.has_key = true;
        } else {
            top.pending.value = node;
            top.pending.value_mark = mark;
            top.pairs.push_back(std::move(top.pending));
            top.has_key = false;
        }
    }

    ParserHandle handle_;
    std::string_view text_;
    std::string_view source_;
    std::vector<DuplicateKey>* duplicates_;
    std::vector<Frame> stack_;
    // Open collections' anchors stand for no node yet.
    std::map<std::string, TreeNodePtr> anchors_;
    TreeNodePtr root_;
    std::size_t values_ = 0;
    std::size_t bytes_ = 0;
};

// Exhausted memory, whether signalled by the parser or by a container, leaves here as a
// FormatError that names the source.
Value parse(std::string_view text, std::string_view source,
            std::vector<DuplicateKey>* duplicates) {
    try {
        return Builder(text, source, duplicates).build();
    } catch (const std::bad_alloc&) {
        throw FormatError(std::string(source) + ": out of memory");
    }
}

// At most one byte beyond the limit is read, so that endless devices and pipes end too.
std::string read_capped(const std::filesystem::path& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(open_file(path, "rb"),
                                                         &std::fclose);
    if (!file) throw FileError("cannot open " + path_text(path) + ": " + std::strerror(errno));
    std::string text;
    // One buffer of the file's size: grown by doubling, the text of a file such as the panel
    // description passes through a size that is mapped and unmapped again, slower than the read.
    std::error_code unknown_size;
    // The size is only a hint: where it cannot be told, nothing is reserved and the loop below
    // reads all the same. The cap keeps a huge file from reserving more than the limit and one
    // byte.
    if (const auto size = std::filesystem::file_size(path, unknown_size); !unknown_size)
        text.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(size, MAX_YAML_FILE_BYTES)) + 1);
    char buffer[8192];
    std::size_t n;
    // The request shrinks to what is missing to one byte past the limit. The subtraction cannot
    // wrap, because a text above the limit has already thrown.
    while ((n = std::fread(buffer, 1, std::min(sizeof buffer, MAX_YAML_FILE_BYTES + 1 - text.size()),
                           file.get())) > 0) {
        text.append(buffer, n);
        if (text.size() > MAX_YAML_FILE_BYTES)
            throw FormatError(path_text(path) + " is larger than " + mebibytes(MAX_YAML_FILE_BYTES) +
                              ", the most a configuration file may hold");
    }
    // fread returns 0 at the end of the file as well as on an error; only ferror tells a complete
    // text from a cut one.
    if (std::ferror(file.get()))
        throw FileError("cannot read " + path_text(path) + ": " + std::strerror(errno));
    return text;
}

Value read_file(const std::filesystem::path& path, std::vector<DuplicateKey>* duplicates) {
    std::string text;
    try {
        text = read_capped(path);
    } catch (const std::bad_alloc&) {
        throw FormatError(path_text(path) + ": out of memory");
    }
    // A temporary made by path_text lives until parse has returned, which covers the view that the
    // builder keeps.
    return parse(text, path_text(path), duplicates);
}

}  // namespace

// Passing no list switches the bookkeeping in flatten off; repeated keys are still accepted and
// the last value wins.
Value parse_yaml(std::string_view text, std::string_view source) {
    return parse(text, source, nullptr);
}

Value parse_yaml(std::string_view text, std::string_view source,
                 std::vector<DuplicateKey>& duplicates) {
    // Cleared first, so that no entries of an earlier call remain. If parsing throws, the list may
    // hold the repeated keys found so far, not yet sorted.
    duplicates.clear();
    return parse(text, source, &duplicates);
}

Value read_yaml_file(const std::filesystem::path& path) { return read_file(path, nullptr); }

Value read_yaml_file(const std::filesystem::path& path, std::vector<DuplicateKey>& duplicates) {
    duplicates.clear();
    return read_file(path, &duplicates);
}

Value parse_yaml_node(std::string_view text) { return parse_yaml(text, "argument"); }

}  // namespace vyri2c

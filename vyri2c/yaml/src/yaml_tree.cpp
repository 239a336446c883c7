/*
 * Builds document nodes from the leaves up and later turns them into plain values. Each node's
 * cost is summed from its children as it is built, so children must be complete before their
 * parent, and the root's totals can be read before anything is expanded. to_value copies
 * recursively, while take_value moves out of nodes it alone holds and falls back to to_value for
 * shared ones.
 */
#include "yaml_tree.hpp"

#include <algorithm>
#include <string>

namespace vyri2c {

TreeNodePtr scalar_node(Value value) {
    auto node = std::make_shared<TreeNode>();
    node->scalar = std::move(value);
    // Must follow the move above, because the length of a text scalar counts towards the bytes.
    node->bytes = own_bytes(*node);
    return node;
}

TreeNodePtr collection_node(TreeNode::Kind kind, std::vector<TreeNodePtr> children) {
    auto node = std::make_shared<TreeNode>();
    node->kind = kind;
    node->bytes = own_bytes(*node);
    for (const auto& child : children) {
        // A child listed twice counts twice: a sequence holding one three-value node two times has
        // 1 + 3 + 3 = 7 values.
        node->values += child->values;
        node->bytes += child->bytes;
        node->depth = std::max(node->depth, child->depth + 1);
    }
    node->children = std::move(children);
    return node;
}

std::size_t own_bytes(const TreeNode& node) {
    std::size_t bytes = sizeof(Value);
    if (node.scalar.is_text()) bytes += node.scalar.as_text().size();
    return bytes;
}

namespace {

// A sequence's or mapping's value, each child turned into a value by convert, in order.
template <class Children, class Convert>
Value collection_value(TreeNode::Kind kind, Children& children, Convert convert) {
    if (kind == TreeNode::Kind::Sequence) {
        List items;
        items.reserve(children.size());
        for (auto& child : children) items.push_back(convert(child));
        return Value(std::move(items));
    }
    Map entries;
    entries.reserve(children.size() / 2);
    // Testing i + 1 keeps an empty mapping from wrapping below zero.
    for (std::size_t i = 0; i + 1 < children.size(); i += 2)
        entries.push_back(MapEntry{convert(children[i]), convert(children[i + 1])});
    return Value(std::move(entries));
}

}  // namespace

Value to_value(const TreeNode& node) {
    if (node.kind == TreeNode::Kind::Scalar) {
        // The text is copied before it enters the value: libstdc++ 12 destroys a never-built
        // alternative when copying a Value runs out of memory.
        if (node.scalar.is_text()) return Value(std::string(node.scalar.as_text()));
        return node.scalar;
    }
    return collection_value(node.kind, node.children, [](const TreeNodePtr& child) { return to_value(*child); });
}

Value take_value(TreeNodePtr node) {
    // Other holders still need a shared node intact, so it is copied.
    if (node.use_count() > 1) return to_value(*node);
    if (node->kind == TreeNode::Kind::Scalar) return std::move(node->scalar);
    return collection_value(node->kind, node->children,
                            [](TreeNodePtr& child) { return take_value(std::move(child)); });
}

}  // namespace vyri2c

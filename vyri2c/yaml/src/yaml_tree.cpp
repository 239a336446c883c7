#include "yaml_tree.hpp"

#include <algorithm>
#include <string>

namespace vyri2c {

TreeNodePtr scalar_node(Value value) {
    auto node = std::make_shared<TreeNode>();
    node->scalar = std::move(value);
    node->bytes = own_bytes(*node);
    return node;
}

TreeNodePtr collection_node(TreeNode::Kind kind, std::vector<TreeNodePtr> children) {
    auto node = std::make_shared<TreeNode>();
    node->kind = kind;
    node->bytes = own_bytes(*node);
    for (const auto& child : children) {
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

Value to_value(const TreeNode& node) {
    switch (node.kind) {
    case TreeNode::Kind::Scalar:
        // The text is copied before it enters the value: libstdc++ 12 destroys a never-built
        // alternative when copying a Value runs out of memory.
        if (node.scalar.is_text()) return Value(std::string(node.scalar.as_text()));
        return node.scalar;
    case TreeNode::Kind::Sequence: {
        List items;
        items.reserve(node.children.size());
        for (const auto& child : node.children) items.push_back(to_value(*child));
        return Value(std::move(items));
    }
    case TreeNode::Kind::Mapping: break;
    }
    Map entries;
    entries.reserve(node.children.size() / 2);
    for (std::size_t i = 0; i + 1 < node.children.size(); i += 2)
        entries.push_back(MapEntry{to_value(*node.children[i]), to_value(*node.children[i + 1])});
    return Value(std::move(entries));
}

Value take_value(TreeNodePtr node) {
    if (node.use_count() > 1) return to_value(*node);
    auto& children = node->children;
    switch (node->kind) {
    case TreeNode::Kind::Scalar:
        return std::move(node->scalar);
    case TreeNode::Kind::Sequence: {
        List items;
        items.reserve(children.size());
        for (auto& child : children) items.push_back(take_value(std::move(child)));
        return Value(std::move(items));
    }
    case TreeNode::Kind::Mapping: break;
    }
    Map entries;
    entries.reserve(children.size() / 2);
    for (std::size_t i = 0; i + 1 < children.size(); i += 2)
        entries.push_back(MapEntry{take_value(std::move(children[i])), take_value(std::move(children[i + 1]))});
    return Value(std::move(entries));
}

}  // namespace vyri2c

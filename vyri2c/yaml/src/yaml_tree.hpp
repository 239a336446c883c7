// The document as read, before it becomes plain data: an anchor and its aliases share one node,
// so repeating a large node costs a pointer until the whole document is known to be small enough.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "vyri2c/core/value.hpp"

namespace vyri2c {

struct TreeNode;
using TreeNodePtr = std::shared_ptr<TreeNode>;

struct TreeNode {
    enum class Kind { Scalar, Sequence, Mapping };
    Kind kind = Kind::Scalar;
    Value scalar;
    // Sequence items, or mapping keys and values in turn.
    std::vector<TreeNodePtr> children;
    // What the node costs as plain data, every alias in it expanded.
    std::size_t values = 1;
    std::size_t bytes = 0;
    std::size_t depth = 1;
};

TreeNodePtr scalar_node(Value value);
TreeNodePtr collection_node(TreeNode::Kind kind, std::vector<TreeNodePtr> children);

// Bytes of plain data the node itself adds to its expansion, its children aside.
std::size_t own_bytes(const TreeNode& node);

// The plain data, every alias expanded into a copy.
Value to_value(const TreeNode& node);

// As to_value, but a node that nothing else holds gives its contents up instead of copying them
// and is freed at once, so that reading a large document does not hold it twice.
Value take_value(TreeNodePtr node);

}  // namespace vyri2c

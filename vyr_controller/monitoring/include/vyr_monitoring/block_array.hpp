// A sequence that grows at its end in fixed blocks: no element ever moves, so an append never
// copies more than the short list of blocks.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace vyr_monitoring {

template <typename T, unsigned BLOCK_BITS>
class BlockArray {
public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    T& operator[](std::size_t i) { return blocks_[i >> BLOCK_BITS][i & MASK]; }
    const T& operator[](std::size_t i) const { return blocks_[i >> BLOCK_BITS][i & MASK]; }
    T& back() { return (*this)[size_ - 1]; }
    const T& back() const { return (*this)[size_ - 1]; }

    void push_back(const T& value) {
        if ((size_ >> BLOCK_BITS) == blocks_.size()) blocks_.push_back(std::make_unique_for_overwrite<T[]>(BLOCK));
        (*this)[size_++] = value;
    }

private:
    static constexpr std::size_t BLOCK = std::size_t{1} << BLOCK_BITS;
    static constexpr std::size_t MASK = BLOCK - 1;

    std::vector<std::unique_ptr<T[]>> blocks_;
    std::size_t size_ = 0;
};

}  // namespace vyr_monitoring

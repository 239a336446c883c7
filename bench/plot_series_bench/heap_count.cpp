// Replaces the global operator new and delete with ones that count the bytes in use: each block
// carries its size in front of it.
#include "heap_count.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Keeps the block after the size as aligned as malloc's own.
constexpr std::size_t PREFIX = alignof(std::max_align_t);
std::atomic<std::size_t> in_use{0};
std::atomic<std::size_t> peak{0};

void* allocate(std::size_t size) noexcept {
    auto* block = static_cast<unsigned char*>(std::malloc(size + PREFIX));
    if (block == nullptr) return nullptr;
    *reinterpret_cast<std::size_t*>(block) = size;
    const std::size_t now = in_use += size;
    std::size_t highest = peak;
    while (now > highest && !peak.compare_exchange_weak(highest, now)) {
    }
    return block + PREFIX;
}

void release(void* p) noexcept {
    if (p == nullptr) return;
    auto* block = static_cast<unsigned char*>(p) - PREFIX;
    in_use -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
}

}  // namespace

namespace plot_series_bench {

std::size_t heap_bytes() { return in_use; }
std::size_t heap_peak() { return peak; }
void reset_heap_peak() { peak = in_use.load(); }

}  // namespace plot_series_bench

void* operator new(std::size_t size) {
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }

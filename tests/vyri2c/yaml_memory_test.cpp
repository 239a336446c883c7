// Memory running out while a document is read: every allocation in turn fails once, and each
// failure must end as the one-line error, never as an escaped std::bad_alloc or an abort.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "vyri2c/core/errors.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"

namespace {

// Allocations left before the one that fails; negative when none fails.
long allocations_to_failure = -1;

}  // namespace

void* operator new(std::size_t size) {
    if (allocations_to_failure == 0) {
        allocations_to_failure = -1;
        throw std::bad_alloc();
    }
    if (allocations_to_failure > 0) --allocations_to_failure;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) { return operator new(size); }

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept {
    return operator new(size, nothrow);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

TEST(YamlMemory, AnyFailedAllocationIsAOneLineError) {
    const std::string doc =
        "base: &b {SRC1_MODE: \"MPPT\", VOVDIS: 2.5, long: " + std::string(100, 'x') + "}\n"
        "copy: {<<: *b, VOVDIS: 1:30.5, when: 12:30:45}\n"
        "list: [*b, *b, [1, 2, {a: 1, a: 2}]]\n"
        "BUCK_VLOAD: OFF\n";
    const std::string whole = vyri2c::parse_yaml(doc).repr();
    long failures = 0;
    for (long n = 0;; ++n) {
        std::vector<vyri2c::DuplicateKey> duplicates;
        vyri2c::Value read;
        bool refused = false;
        allocations_to_failure = n;
        try {
            read = vyri2c::parse_yaml(doc, "t.yaml", duplicates);
        } catch (const vyri2c::FormatError& e) {
            allocations_to_failure = -1;
            EXPECT_EQ(std::string(e.what()), "t.yaml: out of memory") << n;
            refused = true;
        }
        bool failed = allocations_to_failure == -1;
        allocations_to_failure = -1;
        if (refused) {
            ++failures;
            continue;
        }
        // A failure absorbed on the way must not change the result.
        EXPECT_EQ(read.repr(), whole) << n;
        if (!failed) break;
    }
    EXPECT_GT(failures, 100);
}

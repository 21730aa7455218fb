// The test program's operator new and delete over malloc and free, with the optional size limit of
// AllocationLimit. Linking this file replaces the library's operators for the whole program.
#include "support/allocation_limit.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> limit{0};  // 0: no limit
std::atomic<size_t> largest{0};

void* allocate(size_t size) {
    const size_t max = limit.load(std::memory_order_relaxed);
    if (max != 0) {
        size_t seen = largest.load(std::memory_order_relaxed);
        while (size > seen && !largest.compare_exchange_weak(seen, size)) {
        }
        if (size > max) {
            throw std::bad_alloc();
        }
    }
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}

}  // namespace

AllocationLimit::AllocationLimit(size_t maxBytes) {
    largest = 0;
    limit = maxBytes;
}

AllocationLimit::~AllocationLimit() {
    limit = 0;
}

size_t AllocationLimit::largestRequest() const {
    return largest;
}

void* operator new(size_t size) {
    return allocate(size);
}
void* operator new[](size_t size) {
    return allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}
// The nothrow forms too, so that a library allocating with them frees through the same malloc.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

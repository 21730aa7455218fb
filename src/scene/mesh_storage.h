// Storage for the vertex and triangle arrays of surfaces. Arrays of 2 MB and more live in blocks of
// whole 2 MB pages that the kernel may back with huge pages: a surface built vertex by vertex then
// takes one page fault per 2 MB instead of one per 4 KB, which is most of the cost of filling fresh
// memory. Smaller arrays come from the ordinary heap.
#pragma once

#include <cstddef>
#include <limits>
#include <new>
#include <vector>

// Bytes from which an array gets a block of its own in 2 MB pages.
constexpr size_t SURFACE_ARRAY_LARGE_BYTES = size_t(2) << 20;

// A block of at least bytes; throws std::bad_alloc when none can be had.
void* allocateSurfaceArray(size_t bytes);
// Returns a block from allocateSurfaceArray with the same byte count.
void freeSurfaceArray(void* block, size_t bytes) noexcept;

template <typename T>
struct SurfaceArrayAllocator {
    using value_type = T;
    SurfaceArrayAllocator() = default;
    template <typename U>
    SurfaceArrayAllocator(const SurfaceArrayAllocator<U>&) noexcept {}

    T* allocate(size_t n) {
        if (n > std::numeric_limits<size_t>::max() / sizeof(T)) {
            throw std::bad_array_new_length();
        }
        return static_cast<T*>(allocateSurfaceArray(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept { freeSurfaceArray(p, n * sizeof(T)); }

    template <typename U>
    bool operator==(const SurfaceArrayAllocator<U>&) const noexcept {
        return true;
    }
};

template <typename T>
using SurfaceArray = std::vector<T, SurfaceArrayAllocator<T>>;

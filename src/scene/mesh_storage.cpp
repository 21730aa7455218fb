// Surface arrays: large blocks mapped on 2 MB boundaries and offered to the kernel for huge pages;
// small ones from the heap.
#include "scene/mesh_storage.h"

#include <sys/mman.h>

#include <cstdint>

namespace {

constexpr size_t HUGE_PAGE = size_t(2) << 20;

size_t roundToHugePages(size_t bytes) { return (bytes + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1); }

}  // namespace

void* allocateSurfaceArray(size_t bytes) {
    if (bytes < SURFACE_ARRAY_LARGE_BYTES) {
        return ::operator new(bytes);
    }
    if (bytes > std::numeric_limits<size_t>::max() - 2 * HUGE_PAGE) {
        throw std::bad_alloc();
    }
    // Map one page more than needed, then cut the ends so the block starts on a 2 MB boundary.
    const size_t size = roundToHugePages(bytes);
    void* mapped = mmap(nullptr, size + HUGE_PAGE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        throw std::bad_alloc();
    }
    const auto start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + HUGE_PAGE - 1) & ~uintptr_t(HUGE_PAGE - 1);
    if (aligned > start) {
        munmap(mapped, aligned - start);
    }
    const uintptr_t end = start + size + HUGE_PAGE;
    if (end > aligned + size) {
        munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
    }
    // Advice only: without huge pages the block works with ordinary pages.
    madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void freeSurfaceArray(void* block, size_t bytes) noexcept {
    if (block == nullptr) {
        return;
    }
    if (bytes < SURFACE_ARRAY_LARGE_BYTES) {
        ::operator delete(block);
        return;
    }
    munmap(block, roundToHugePages(bytes));
}

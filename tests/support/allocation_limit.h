// AllocationLimit: while one lives, operator new in the test program refuses any single request
// larger than its limit with std::bad_alloc, as a machine without that much memory would. Tests use
// it to see that a hostile size is rejected before it is allocated, and that a failed allocation
// surfaces as "Out of memory" the same way on every machine.
#pragma once

#include <cstddef>

class AllocationLimit {
public:
    explicit AllocationLimit(size_t maxBytes);
    ~AllocationLimit();
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;

    // The largest single request seen while this limit lived (refused ones included).
    size_t largestRequest() const;
};

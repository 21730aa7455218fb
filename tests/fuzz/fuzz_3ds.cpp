// Fuzz target: the .3ds model reader over arbitrary bytes, with each load flag and the identity and
// the axis-swapping loader matrices.
#include <cstddef>
#include <cstdint>

#include "scene/loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Transform swap({{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {});
    for (int flags = 0; flags < 3; ++flags) {
        if (Entity* e = load3DS(data, size, flags == 1 ? swap : Transform(), flags)) {
            freeLoadedHierarchy(e);
        }
    }
    return 0;
}

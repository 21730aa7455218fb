// Fuzz target: the BSP reader over arbitrary bytes, then a visible-set walk from a few eye points.
#include <cstddef>
#include <cstdint>

#include "scene/bsp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (auto level = BSPLevel::load(data, size, 0.5f)) {
        const FrustumPlane planes[6] = {{{1, 0, 0}, 1e4f}, {{-1, 0, 0}, 1e4f}, {{0, 1, 0}, 1e4f},
                                     {{0, -1, 0}, 1e4f}, {{0, 0, 1}, 1e4f}, {{0, 0, -1}, 1e4f}};
        for (const Vector3& eye : {Vector3(0, 0, 0), Vector3(100, -50, 20), Vector3(-1e3f, 1e3f, 0)}) {
            level->collectVisible(eye, planes);
        }
        level->setLighting(false);
        level->setLighting(true);
    }
    return 0;
}

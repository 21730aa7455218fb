// Fuzz target: the MD2 reader over arbitrary bytes, then a few animation steps and poses.
#include <cstddef>
#include <cstdint>

#include "scene/md2.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (MD2Model* m = MD2Model::load(data, size)) {
        m->animateMD2(2, -1.5f, 9999, -3, 2);
        for (int i = 0; i < 4; ++i) {
            m->animate(1.0f);
            m->buildPose();
        }
        delete m;
    }
    return 0;
}

// Vertex buffers in plain memory behind the device layer's seam, counting what surfaces make, free
// and upload, for tests and benchmarks of mesh building without a render device.
#pragma once

#include <cstdint>
#include <vector>

#include "scene/mesh.h"

class MemoryBufferDevice : public SurfaceBufferDevice {
public:
    struct Buffer {
        std::vector<gxVertex> vertices;
        std::vector<uint16_t> indices;
    };
    gxVertexBuffer* createBuffer(int vertexCapacity, int triangleCapacity) override {
        ++created;
        return reinterpret_cast<gxVertexBuffer*>(
            new Buffer{std::vector<gxVertex>(vertexCapacity), std::vector<uint16_t>(3 * triangleCapacity)});
    }
    void freeBuffer(gxVertexBuffer* buffer) override {
        delete get(buffer);
        ++freed;
    }
    gxVertex* lockVertices(gxVertexBuffer* buffer) override {
        ++uploads;
        return get(buffer)->vertices.data();
    }
    uint16_t* indices(gxVertexBuffer* buffer) override { return get(buffer)->indices.data(); }
    void unlock(gxVertexBuffer*) override {}
    static Buffer* get(gxVertexBuffer* b) { return reinterpret_cast<Buffer*>(b); }

    int created = 0, freed = 0, uploads = 0;
};

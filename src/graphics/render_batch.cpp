// The render device's draw batches: gathering ranges of one buffer, and placing small meshes by
// their world matrices on the processor.
#include "graphics/render_batch.h"

#include <algorithm>
#include <cmath>

int gxHighestIndex(const uint16_t* indices, int count, int limit) {
    int highest = 0;
    for (int i = 0; i < count; ++i) {
        if (indices[i] >= limit) {
            return -1;
        }
        highest = std::max<int>(highest, indices[i]);
    }
    return highest;
}

namespace {

constexpr float PARKED = 1e30f;

// A finite coordinate within ±PARKED (NaN, from infinities cancelling, goes to +PARKED).
inline float held(float v) {
    if (std::fabs(v) <= PARKED) {
        return v;
    }
    return v < 0.0f ? -PARKED : PARKED;
}

}  // namespace

void gxPlaceVertices(const gxVertex* from, int count, const float world[16], gxVertex* out) {
    const float* i = world;
    const float* j = world + 4;
    const float* k = world + 8;
    const float* t = world + 12;
    // The inverse transpose of the 3 × 3 part, for row vectors: rows j × k, k × i, i × j over the
    // determinant (only the cofactors when it is zero, giving the direction where there is one).
    float n[3][3] = {{j[1] * k[2] - j[2] * k[1], j[2] * k[0] - j[0] * k[2], j[0] * k[1] - j[1] * k[0]},
                     {k[1] * i[2] - k[2] * i[1], k[2] * i[0] - k[0] * i[2], k[0] * i[1] - k[1] * i[0]},
                     {i[1] * j[2] - i[2] * j[1], i[2] * j[0] - i[0] * j[2], i[0] * j[1] - i[1] * j[0]}};
    const float det = i[0] * n[0][0] + i[1] * n[0][1] + i[2] * n[0][2];
    if (det != 0.0f && std::isfinite(det)) {
        const float s = 1.0f / det;
        for (auto& row : n) {
            for (float& c : row) {
                c *= s;
            }
        }
    }
    bool far = false;
    for (int v = 0; v < count; ++v) {
        const gxVertex& a = from[v];
        gxVertex& b = out[v];
        b.x = a.x * i[0] + a.y * j[0] + a.z * k[0] + t[0];
        b.y = a.x * i[1] + a.y * j[1] + a.z * k[1] + t[1];
        b.z = a.x * i[2] + a.y * j[2] + a.z * k[2] + t[2];
        b.nx = a.nx * n[0][0] + a.ny * n[1][0] + a.nz * n[2][0];
        b.ny = a.nx * n[0][1] + a.ny * n[1][1] + a.nz * n[2][1];
        b.nz = a.nx * n[0][2] + a.ny * n[1][2] + a.nz * n[2][2];
        b.color = a.color;
        b.u0 = a.u0;
        b.v0 = a.v0;
        b.u1 = a.u1;
        b.v1 = a.v1;
        far |= !(std::fabs(b.x) <= PARKED && std::fabs(b.y) <= PARKED && std::fabs(b.z) <= PARKED);
    }
    if (far) {
        for (int v = 0; v < count; ++v) {
            out[v].x = held(out[v].x);
            out[v].y = held(out[v].y);
            out[v].z = held(out[v].z);
        }
    }
}

void gxDrawBatch::addRange(gxVertexBuffer* buffer, const uint16_t* bufferIndices, int firstVertex, int firstTriangle,
                           int triangleCount, int highest) {
    const int vertexHi = firstVertex + highest + 1;
    const int triangleHi = firstTriangle + triangleCount;
    if (items_ == 0) {
        kind_ = RANGES;
        buffer_ = buffer;
        bufferIndices_ = bufferIndices;
        firstVertex_ = firstVertex;
        firstTriangle_ = firstTriangle;
        triangleCount_ = triangleCount;
        vertexLo_ = firstVertex;
        vertexHi_ = vertexHi;
        triangleLo_ = firstTriangle;
        triangleHi_ = triangleHi;
        items_ = 1;
        return;
    }
    // From the second range on, indices are gathered with their first vertex added (32 bits: a
    // buffer may hold more than 65536 vertices).
    const auto gather = [this](const uint16_t* from, int n, int base) {
        for (int i = 0; i < n; ++i) {
            gathered_.push_back(static_cast<uint32_t>(from[i] + base));
        }
    };
    if (items_ == 1) {
        gathered_.clear();
        gather(bufferIndices_ + static_cast<size_t>(firstTriangle_) * 3, triangleCount_ * 3, firstVertex_);
    }
    gather(bufferIndices + static_cast<size_t>(firstTriangle) * 3, triangleCount * 3, firstVertex);
    vertexLo_ = std::min(vertexLo_, firstVertex);
    vertexHi_ = std::max(vertexHi_, vertexHi);
    triangleLo_ = std::min(triangleLo_, firstTriangle);
    triangleHi_ = std::max(triangleHi_, triangleHi);
    ++items_;
}

void gxDrawBatch::addPlaced(const gxVertex* vertices, int vertexCount, const uint16_t* indices, int triangleCount,
                            const float world[16]) {
    if (items_ == 0) {
        kind_ = PLACED;
        placedVertices_ = 0;
        indices_.clear();
        if (!vertices_) {
            vertices_.reset(new gxVertex[MAX_PLACED_VERTICES]);
        }
    }
    const int base = placedVertices_;
    placedVertices_ += vertexCount;
    gxPlaceVertices(vertices, vertexCount, world, vertices_.get() + base);
    const size_t at = indices_.size();
    const int count = 3 * triangleCount;
    indices_.resize(at + static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        indices_[at + static_cast<size_t>(i)] = static_cast<uint16_t>(indices[i] + base);
    }
    ++items_;
}

void gxDrawBatch::clear() {
    kind_ = EMPTY;
    items_ = 0;
    buffer_ = nullptr;
    bufferIndices_ = nullptr;
}

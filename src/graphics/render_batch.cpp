// The render device's draw batches: gathering ranges of one buffer, and placing small meshes by
// their world matrices on the processor.
#include "graphics/render_batch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

int gxHighestIndex(const uint16_t* indices, int count, int limit) {
    // The largest first, in a loop without exits (which the compiler vectorises), then the limit:
    // an index reaches the limit exactly when the largest does.
    uint16_t highest = 0;
    for (int i = 0; i < count; ++i) {
        highest = std::max(highest, indices[i]);
    }
    return highest >= limit ? -1 : highest;
}

namespace {

constexpr float PARKED = 1e30f;

// The placing loop writes a vertex as floats 0-2 (position), 3-5 (normal) and 6-10 (the rest).
static_assert(offsetof(gxVertex, nx) == 12 && offsetof(gxVertex, color) == 24 && offsetof(gxVertex, v1) == 40,
              "vertex layout");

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
#if defined(__SSE2__)
    // Four lanes at a time, each lane summed in the same order as the scalar form below, so both
    // give the same bits. Position and normal are stored 16 bytes at a time over the vertex (the
    // fourth lanes land on fields written after them), the colour and coordinates copied after.
    const __m128 ri = _mm_setr_ps(i[0], i[1], i[2], 0.0f), rj = _mm_setr_ps(j[0], j[1], j[2], 0.0f);
    const __m128 rk = _mm_setr_ps(k[0], k[1], k[2], 0.0f), rt = _mm_setr_ps(t[0], t[1], t[2], 0.0f);
    const __m128 n0 = _mm_setr_ps(n[0][0], n[0][1], n[0][2], 0.0f), n1 = _mm_setr_ps(n[1][0], n[1][1], n[1][2], 0.0f);
    const __m128 n2 = _mm_setr_ps(n[2][0], n[2][1], n[2][2], 0.0f);
    const __m128 limit = _mm_set1_ps(PARKED), sign = _mm_set1_ps(-0.0f);
    __m128 near = _mm_castsi128_ps(_mm_set1_epi32(-1));
    for (int v = 0; v < count; ++v) {
        const gxVertex& a = from[v];
        auto* b = reinterpret_cast<float*>(out + v);
        const __m128 p = _mm_add_ps(
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(a.x), ri), _mm_mul_ps(_mm_set1_ps(a.y), rj)),
                       _mm_mul_ps(_mm_set1_ps(a.z), rk)),
            rt);
        const __m128 q = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(a.nx), n0), _mm_mul_ps(_mm_set1_ps(a.ny), n1)),
                                    _mm_mul_ps(_mm_set1_ps(a.nz), n2));
        // |c| <= PARKED is false for infinities and NaN alike; the fourth lane is 0.
        near = _mm_and_ps(near, _mm_cmple_ps(_mm_andnot_ps(sign, p), limit));
        _mm_storeu_ps(b, p);
        _mm_storeu_ps(b + 3, q);
        std::memcpy(b + 6, &a.color, 5 * sizeof(float));
    }
    far = _mm_movemask_ps(near) != 0xF;
#else
    const float i0 = i[0], i1 = i[1], i2 = i[2], j0 = j[0], j1 = j[1], j2 = j[2];
    const float k0 = k[0], k1 = k[1], k2 = k[2], t0 = t[0], t1 = t[1], t2 = t[2];
    for (int v = 0; v < count; ++v) {
        const gxVertex& a = from[v];
        gxVertex& b = out[v];
        b.x = a.x * i0 + a.y * j0 + a.z * k0 + t0;
        b.y = a.x * i1 + a.y * j1 + a.z * k1 + t1;
        b.z = a.x * i2 + a.y * j2 + a.z * k2 + t2;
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
#endif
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
        placedIndexCount_ = 0;
        if (!vertices_) {
            vertices_.reset(new gxVertex[MAX_PLACED_VERTICES]);
        }
    }
    const int base = placedVertices_;
    placedVertices_ += vertexCount;
    gxPlaceVertices(vertices, vertexCount, world, vertices_.get() + base);
    const size_t at = placedIndexCount_;
    const size_t count = 3 * static_cast<size_t>(triangleCount);
    placedIndexCount_ += count;
    if (indices_.size() < placedIndexCount_) {
        // Grown, never shrunk: the indices of a batch are written over those of the last one.
        indices_.resize(std::max(placedIndexCount_, 2 * indices_.size()));
    }
    uint16_t* out = indices_.data() + at;
    const auto offset = static_cast<uint16_t>(base);
    for (size_t i = 0; i < count; ++i) {
        out[i] = static_cast<uint16_t>(indices[i] + offset);
    }
    ++items_;
}

void gxDrawBatch::clear() {
    kind_ = EMPTY;
    items_ = 0;
    buffer_ = nullptr;
    bufferIndices_ = nullptr;
}

// Whole-mesh edits: transforming every vertex, merging one mesh into another, flipping and lighting.
#include <algorithm>
#include <cmath>

#include "scene/mesh.h"

// Positions take the full transform. Normals take the cofactor of its 3×3 part, which keeps them
// perpendicular under non-uniform scale: scale (2,1,1) gives cofactor diag(1,2,2). The normals are
// not renormalised.
void MeshData::transform(const Transform& t) {
    const Matrix3 normals = t.m.cofactor();
    for (const auto& s : surfaces_) {
        for (Vertex& v : s->vertices()) {
            v.coords = t * v.coords;
            v.normal = normals * v.normal;
        }
        s->markForUpload(0);
    }
    // Raising the version tells the mesh that its collider must be rebuilt.
    ++geometryVersion_;
}

// cullBox_ is copied only when this mesh has none. Each source triangle's indices are shifted by
// the target's vertex count before the vertices are appended, so with 10 vertices already present,
// (0,1,2) becomes (10,11,12).
void MeshData::add(const MeshData& src) {
    if (cullBox_.empty() && !src.cullBox_.empty()) {
        cullBox_ = src.cullBox_;
    }
    // Adding mesh data to itself appends copies of what each surface held before.
    const int count = src.countSurfaces();
    for (int i = 0; i < count; ++i) {
        const Surface& from = *src.surfaces()[i];
        Surface* to = findSurface(from.brush());
        if (to == nullptr) {
            to = createSurface(from.brush());
        }
        const TriangleArray tris = from.triangles();
        const VertexArray verts = from.vertices();
        const int base = to->countVertices();
        for (Triangle tri : tris) {
            for (uint16_t& v : tri.verts) {
                v = static_cast<uint16_t>(v + base);
            }
            to->triangles().push_back(tri);
        }
        to->vertices().insert(to->vertices().end(), verts.begin(), verts.end());
        to->geometryChanged();
    }
}

void MeshData::flip() {
    for (const auto& s : surfaces_) {
        for (Vertex& v : s->vertices()) {
            v.normal = -v.normal;
        }
        for (Triangle& t : s->triangles()) {
            // Swapping corners 1 and 2 reverses each triangle's winding to match the negated
            // normals.
            std::swap(t.verts[1], t.verts[2]);
        }
        s->markForUpload(0);
        s->geometryChanged();
    }
}

namespace {

// floor(value·255) clamped to 0..255 (NaN gives 0).
uint32_t channelByte(float value) {
    const float f = std::floor(value * 255.0f);
    // For example, 0.5 gives floor(127.5) = 127, and values of 1 or more give 255.
    return f >= 255.0f ? 255u : f > 0.0f ? static_cast<uint32_t>(f) : 0u;
}

}  // namespace

// colour is in 0..255 units. With range 0 every vertex gains the whole colour. Otherwise a vertex
// gains colour·(range/dist)·cos, where cos = w/dist is the cosine between its normal and the
// direction to position; vertices facing away gain nothing. Alpha is always set to 255.
void MeshData::light(const Vector3& colour, float range, const Vector3& position) {
    const Vector3 c = colour / 255.0f;
    for (const auto& s : surfaces_) {
        for (Vertex& v : s->vertices()) {
            Vector3 add = c;
            if (range != 0.0f) {
                const Vector3 d = position - v.coords;
                const float dist = d.length();
                const float w = d.dot(v.normal.normalized());
                add = w > 0.0f ? c * (range / dist) * (w / dist) : Vector3{};
            }
            const float r = ((v.color >> 16) & 255) / 255.0f + add.x;
            const float g = ((v.color >> 8) & 255) / 255.0f + add.y;
            const float b = (v.color & 255) / 255.0f + add.z;
            v.color = 0xFF000000u | channelByte(r) << 16 | channelByte(g) << 8 | channelByte(b);
        }
        s->markForUpload(0);
    }
}

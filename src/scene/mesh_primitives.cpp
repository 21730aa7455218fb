// The built-in shapes: cube, sphere, cylinder and cone, with their exact vertex and triangle layouts.
// Angles run from +Z towards −X (θ), so a shape's seam lies along +Z.
#include <cmath>

#include "scene/mesh.h"

namespace {

// The normal is written afterwards because Surface::addVertex takes only a position and uv.
void addVertex(Surface& s, const Vector3& p, const Vector3& n, float u, float v) {
    const int i = s.addVertex(p, u, v);
    s.vertices()[i].normal = n;
}

// The point at angle θ = (j mod segments)·2π/segments on the unit circle, at height y.
Vector3 rim(int j, int segments, float y) {
    // j mod segments makes j = segments give the same point as j = 0, so a seam vertex can repeat
    // the position with u = 1. θ = 0 gives (0, y, 1).
    const float theta = static_cast<float>(j % segments) * 2.0f * PI_F / static_cast<float>(segments);
    return {-std::sin(theta), y, std::cos(theta)};
}

}  // namespace

// Each face has its own four vertices so that each carries the face normal, giving 24 vertices and
// 12 triangles over −1..1. Each face is split as (0,1,2) and (0,2,3) from its first corner.
void makeCube(MeshData& mesh) {
    struct Face {
        Vector3 normal;
        Vector3 corners[4];
    };
    static const Face faces[6] = {
        {{0, 0, -1}, {{-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}}},
        {{1, 0, 0}, {{1, 1, -1}, {1, 1, 1}, {1, -1, 1}, {1, -1, -1}}},
        {{0, 0, 1}, {{1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}}},
        {{-1, 0, 0}, {{-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}}},
        {{0, 1, 0}, {{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}}},
        {{0, -1, 0}, {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}},
    };
    static const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Surface& s = *mesh.createSurface(Brush());
    for (int f = 0; f < 6; ++f) {
        for (int c = 0; c < 4; ++c) {
            addVertex(s, faces[f].corners[c], faces[f].normal, uv[c][0], uv[c][1]);
        }
        s.addTriangle(4 * f, 4 * f + 1, 4 * f + 2);
        s.addTriangle(4 * f, 4 * f + 2, 4 * f + 3);
    }
}

// Uses n = 2·segments columns around and segments bands from pole to pole. Each pole has n
// vertices, one per column with u at the column's centre. Each inner ring has n + 1 vertices, the
// last one repeating the seam with u = 1.
void makeSphere(MeshData& mesh, int segments) {
    Surface& s = *mesh.createSurface(Brush());
    const int n = 2 * segments;
    const auto fn = static_cast<float>(n), fs = static_cast<float>(segments);
    for (int i = 0; i < n; ++i) {
        addVertex(s, {0, 1, 0}, {0, 1, 0}, (static_cast<float>(i) + 0.5f) / fn, 0.0f);
    }
    for (int r = 1; r < segments; ++r) {
        // y = −sin(phi), so ring 1 lies near the top. With segments = 4, ring 1 has phi = −π/4 and
        // y ≈ 0.707.
        const float phi = static_cast<float>(r) * PI_F / fs - PI_F / 2;
        for (int j = 0; j <= n; ++j) {
            const float theta = static_cast<float>(j % n) * 2.0f * PI_F / fn;
            const Vector3 p{-std::sin(theta) * std::cos(phi), -std::sin(phi), std::cos(theta) * std::cos(phi)};
            addVertex(s, p, p, static_cast<float>(j) / fn, static_cast<float>(r) / fs);
        }
    }
    // bottom = n + (segments − 1)·(n + 1), the index just after the last ring.
    const int bottom = s.countVertices();
    for (int i = 0; i < n; ++i) {
        addVertex(s, {0, -1, 0}, {0, -1, 0}, (static_cast<float>(i) + 0.5f) / fn, 1.0f);
    }
    for (int i = 0; i < n; ++i) {
        // Top pole vertex i joins ring 1's columns i and i + 1; ring 1 starts at index n.
        s.addTriangle(i, n + i + 1, n + i);
    }
    for (int r = 1; r < segments - 1; ++r) {
        const int upper = n + (r - 1) * (n + 1);
        for (int j = 0; j < n; ++j) {
            // upper is the first index of ring r, and b is the same column on ring r + 1, which
            // lies n + 1 vertices further on.
            const int a = upper + j, b = a + n + 1;
            s.addTriangle(a, a + 1, b + 1);
            s.addTriangle(a, b + 1, b);
        }
    }
    // last is the first index of ring segments − 1, the ring nearest the bottom pole.
    const int last = n + (segments - 2) * (n + 1);
    for (int i = 0; i < n; ++i) {
        const int a = last + i;
        s.addTriangle(a, a + 1, bottom + i);
    }
}

// The side holds segments + 1 column pairs, with the top at even indices and the bottom at odd
// ones; the last pair repeats the first at u = 1. The radius is 1 and the height runs from −1 to
// 1.
void makeCylinder(MeshData& mesh, int segments, bool solid) {
    const auto fs = static_cast<float>(segments);
    Surface& side = *mesh.createSurface(Brush());
    for (int j = 0; j <= segments; ++j) {
        const Vector3 top = rim(j, segments, 1.0f), bottom = rim(j, segments, -1.0f);
        const Vector3 normal{top.x, 0.0f, top.z};
        addVertex(side, top, normal, static_cast<float>(j) / fs, 0.0f);
        addVertex(side, bottom, normal, static_cast<float>(j) / fs, 1.0f);
    }
    for (int j = 0; j < segments; ++j) {
        side.addTriangle(2 * j, 2 * j + 2, 2 * j + 3);
        side.addTriangle(2 * j, 2 * j + 3, 2 * j + 1);
    }
    if (!solid) {
        return;
    }
    // The caps use a second surface with the side's brush and their own vertices, so they can
    // carry flat normals. uv maps x and z from −1..1 to 0..1.
    Surface& caps = *mesh.createSurface(side.brush());
    for (int j = 0; j < segments; ++j) {
        const Vector3 top = rim(j, segments, 1.0f), bottom = rim(j, segments, -1.0f);
        addVertex(caps, top, {0, 1, 0}, (top.x + 1) / 2, (top.z + 1) / 2);
        addVertex(caps, bottom, {0, -1, 0}, (bottom.x + 1) / 2, (bottom.z + 1) / 2);
    }
    // Each cap is a fan of segments − 2 triangles from vertex 0 (top) or 1 (bottom). The bottom
    // fan lists its corners in the opposite order so that it faces the other way.
    for (int j = 0; j < segments - 2; ++j) {
        caps.addTriangle(0, 2 * (j + 2), 2 * (j + 1));
        caps.addTriangle(1, 2 * (j + 1) + 1, 2 * (j + 2) + 1);
    }
}

// The apex is split into segments vertices so that each side triangle's apex has u at its column's
// centre. The rim has segments + 1 vertices, the last repeating the seam with u = 1.
void makeCone(MeshData& mesh, int segments, bool solid) {
    const auto fs = static_cast<float>(segments);
    Surface& side = *mesh.createSurface(Brush());
    for (int i = 0; i < segments; ++i) {
        addVertex(side, {0, 1, 0}, {0, 1, 0}, (static_cast<float>(i) + 0.5f) / fs, 0.0f);
    }
    for (int j = 0; j <= segments; ++j) {
        const Vector3 p = rim(j, segments, -1.0f);
        addVertex(side, p, {p.x, 0.0f, p.z}, static_cast<float>(j) / fs, 1.0f);
    }
    for (int j = 0; j < segments; ++j) {
        side.addTriangle(j, segments + j + 1, segments + j);
    }
    if (!solid) {
        return;
    }
    Surface& base = *mesh.createSurface(side.brush());
    for (int j = 0; j < segments; ++j) {
        const Vector3 p = rim(j, segments, -1.0f);
        addVertex(base, p, {p.x, 0.0f, p.z}, (p.x + 1) / 2, (p.z + 1) / 2);
    }
    for (int j = 0; j < segments - 2; ++j) {
        // The base is a fan of segments − 2 triangles from rim vertex 0.
        base.addTriangle(0, j + 1, j + 2);
    }
}

// The built-in shapes: surface, vertex and triangle counts, the exact corner layouts, and that every
// triangle faces outwards (its face normal (pb − pa) × (pc − pa) points away from the centre).
#include "mesh_fixture.h"

using MeshPrimitives = MeshFixture;

namespace {

// make builds the mesh; surfaces holds the expected (vertices, triangles) pair for each surface,
// in surface order.
struct Shape {
    const char* name;
    int (*make)();
    std::vector<std::pair<int, int>> surfaces;   // vertices, triangles
};

// Face normal of triangle t of s, from the stored corner order.
Vector3 faceNormal(const Surface& s, int t) {
    // Uses the stored corner order, so the sign of the result follows the winding.
    const uint16_t* v = s.triangle(t).verts;
    const Vector3 a = s.vertex(v[0]).coords, b = s.vertex(v[1]).coords, c = s.vertex(v[2]).coords;
    return (b - a).cross(c - a);
}

// True unless the name holds a 3 or a 5; only those shapes get the width and depth check.
bool evenSegments(const std::string& name) {
    return name.find('3') == std::string::npos && name.find('5') == std::string::npos;
}

}  // namespace

TEST_F(MeshPrimitives, CountsAndOutwardWinding) {
    // With n = 2·segments, a sphere has n vertices in each pole row and n + 1 in each of its
    // segments − 1 rings: sphere 8 has 16 + 7·17 + 16 = 151 vertices and 4·8·7 triangles. The
    // cylinder side has 2·(s + 1) vertices, and the cone mantle has s apex vertices plus s + 1
    // ring vertices (cone 5 has 11).
    const Shape shapes[] = {
        {"cube", [] { return CreateCube(); }, {{24, 12}}},
        {"sphere 2", [] { return CreateSphere(2); }, {{13, 8}}},
        {"sphere 8", [] { return CreateSphere(8); }, {{151, 4 * 8 * 7}}},
        {"sphere 100", [] { return CreateSphere(100); }, {{200 + 99 * 201 + 200, 4 * 100 * 99}}},
        {"cylinder 8 solid", [] { return CreateCylinder(8, 1); }, {{18, 16}, {16, 12}}},
        {"cylinder 3 open", [] { return CreateCylinder(3, 0); }, {{8, 6}}},
        {"cone 8 solid", [] { return CreateCone(8, 1); }, {{17, 8}, {8, 6}}},
        {"cone 5 open", [] { return CreateCone(5, 0); }, {{11, 5}}},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const int m = shape.make();
        // ASSERT stops the check before GetSurface asks for a surface that does not exist.
        ASSERT_EQ(CountSurfaces(m), static_cast<int>(shape.surfaces.size()));
        for (size_t i = 0; i < shape.surfaces.size(); ++i) {
            // Surface indices start at 1.
            const Surface& s = *surface(GetSurface(m, static_cast<int>(i) + 1));
            EXPECT_EQ(s.countVertices(), shape.surfaces[i].first);
            EXPECT_EQ(s.countTriangles(), shape.surfaces[i].second);
            for (int t = 0; t < s.countTriangles(); ++t) {
                // Each triangle is checked for validity before its corner indices are used to read
                // vertices.
                ASSERT_TRUE(s.triangleValid(t));
                const uint16_t* v = s.triangle(t).verts;
                // The shapes are centred on the origin, so the centroid points outwards; a
                // positive dot product means the face normal does too.
                const Vector3 centre = (s.vertex(v[0]).coords + s.vertex(v[1]).coords + s.vertex(v[2]).coords) / 3;
                EXPECT_GT(faceNormal(s, t).dot(centre), 0.0f) << "triangle " << t;
            }
            for (int k = 0; k < s.countVertices(); ++k) {
                // Every vertex is white, and both texture coordinate sets hold the same u and v.
                EXPECT_EQ(s.vertex(k).color, 0xFFFFFFFFu);
                EXPECT_EQ(s.vertex(k).texCoords[0][0], s.vertex(k).texCoords[1][0]);
                EXPECT_EQ(s.vertex(k).texCoords[0][1], s.vertex(k).texCoords[1][1]);
            }
        }
        // Every primitive spans y from −1 to 1, and x and z too when its segments come in pairs.
        EXPECT_NEAR(MeshHeight(m), 2, EPS);
        if (evenSegments(shape.name)) {
            EXPECT_NEAR(MeshWidth(m), 2, EPS);
            EXPECT_NEAR(MeshDepth(m), 2, EPS);
        }
    }
}

TEST_F(MeshPrimitives, CubeFacesInOrder) {
    // Each face has 4 vertices and 2 triangles, in the order −z, +x, +z, −x, +y, −y.
    const int s = GetSurface(CreateCube(), 1);
    const Vector3 normals[6] = {{0, 0, -1}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    const Vector3 first[6] = {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}, {-1, 1, 1}, {-1, -1, -1}};
    const Vector3 third[6] = {{1, -1, -1}, {1, -1, 1}, {-1, -1, 1}, {-1, -1, -1}, {1, 1, -1}, {1, -1, 1}};
    // The u of set 0 and the v of set 1 are checked against this corner table.
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE(f);
        EXPECT_VEC_NEAR(vertexPos(s, 4 * f), first[f].x, first[f].y, first[f].z);
        EXPECT_VEC_NEAR(vertexPos(s, 4 * f + 2), third[f].x, third[f].y, third[f].z);
        for (int c = 0; c < 4; ++c) {
            EXPECT_VEC_NEAR(vertexNormal(s, 4 * f + c), normals[f].x, normals[f].y, normals[f].z);
            EXPECT_EQ(VertexU(s, 4 * f + c), uv[c][0]);
            EXPECT_EQ(VertexV(s, 4 * f + c, 1), uv[c][1]);
        }
        // Vertex 4f + 1 is a corner of triangle 2f, while triangle 2f + 1 starts at 4f and ends at
        // 4f + 3.
        EXPECT_EQ(TriangleVertex(s, 2 * f, 1), 4 * f + 1);
        EXPECT_EQ(TriangleVertex(s, 2 * f + 1, 0), 4 * f);
        EXPECT_EQ(TriangleVertex(s, 2 * f + 1, 2), 4 * f + 3);
    }
}

TEST_F(MeshPrimitives, SphereLayout) {
    const int s = GetSurface(CreateSphere(2), 1);   // n = 4: poles 0..3 and 8..11, one ring 4..8
    // One pole vertex per column, with u at the column centre (i + 0.5)/n, for example 0.125 for i
    // = 0.
    for (int i = 0; i < 4; ++i) {
        EXPECT_VEC_NEAR(vertexPos(s, i), 0, 1, 0);
        EXPECT_FLOAT_EQ(VertexU(s, i), (i + 0.5f) / 4);
        // The ring's five vertices are 4 through 8, so the south pole row checked here starts at
        // 9.
        EXPECT_VEC_NEAR(vertexPos(s, 9 + i), 0, -1, 0);
        EXPECT_FLOAT_EQ(VertexV(s, 9 + i), 1);
    }
    // The ring starts at +z and turns towards −x. The fifth vertex repeats the first with u = 4/4
    // = 1, so the texture seam has its own vertex.
    const Vector3 ring[5] = {{0, 0, 1}, {-1, 0, 0}, {0, 0, -1}, {1, 0, 0}, {0, 0, 1}};
    for (int j = 0; j < 5; ++j) {
        EXPECT_VEC_NEAR(vertexPos(s, 4 + j), ring[j].x, ring[j].y, ring[j].z);
        EXPECT_VEC_NEAR(vertexNormal(s, 4 + j), ring[j].x, ring[j].y, ring[j].z);
        EXPECT_FLOAT_EQ(VertexU(s, 4 + j), j / 4.0f);
        EXPECT_FLOAT_EQ(VertexV(s, 4 + j), 0.5f);
    }
    // Top fan (i, n+i+1, n+i), then the bottom fan (a, a+1, pole).
    EXPECT_EQ(TriangleVertex(s, 1, 0), 1);
    // Top fan triangle 1 with i = 1 and n = 4 is (1, 6, 5).
    EXPECT_EQ(TriangleVertex(s, 1, 1), 6);
    EXPECT_EQ(TriangleVertex(s, 1, 2), 5);
    // Triangle 5 is bottom fan triangle 1: (5, 6, 10), with a = 5 and its pole vertex 9 + 1.
    EXPECT_EQ(TriangleVertex(s, 5, 0), 5);
    EXPECT_EQ(TriangleVertex(s, 5, 1), 6);
    EXPECT_EQ(TriangleVertex(s, 5, 2), 10);
    // Rings of a finer sphere lie on the unit sphere at their latitude.
    const int fine = GetSurface(CreateSphere(8), 1);
    for (int r = 1; r < 8; ++r) {
        // Ring r starts at 16 + (r − 1)·17. y = −sin(rπ/8 − π/2) equals cos(rπ/8), so ring 4 lies
        // at y = 0.
        const Vector3 p = vertexPos(fine, 16 + (r - 1) * 17 + 5);
        EXPECT_NEAR(p.length(), 1, EPS);
        EXPECT_NEAR(p.y, -std::sin(r * PI_F / 8 - PI_F / 2), EPS);
    }
}

TEST_F(MeshPrimitives, CylinderAndConeLayouts) {
    const int cyl = CreateCylinder(4, 1);
    const int side = GetSurface(cyl, 1), caps = GetSurface(cyl, 2);
    // Side vertices come in top and bottom pairs per column, 2j and 2j + 1; column 0 lies at (0,
    // ±1, 1).
    EXPECT_VEC_NEAR(vertexPos(side, 2), -1, 1, 0);    // j = 1, θ = 90°
    EXPECT_VEC_NEAR(vertexPos(side, 3), -1, -1, 0);
    EXPECT_VEC_NEAR(vertexNormal(side, 3), -1, 0, 0);
    EXPECT_VEC_NEAR(vertexPos(side, 8), 0, 1, 1);     // j = s repeats j = 0 with u = 1
    EXPECT_FLOAT_EQ(VertexU(side, 8), 1);
    // Cap vertex 0 faces up and vertex 1 faces down.
    EXPECT_VEC_NEAR(vertexNormal(caps, 0), 0, 1, 0);
    EXPECT_VEC_NEAR(vertexNormal(caps, 1), 0, -1, 0);
    // Cap texture coordinates follow position: u is 0 at x = −1, and v is 0 at z = −1.
    EXPECT_FLOAT_EQ(VertexU(caps, 2), 0);               // x = −1
    EXPECT_FLOAT_EQ(VertexV(caps, 4), 0);               // z = −1
    // Caps alternate top, bottom: (0, 4, 2), (1, 3, 5), ...
    EXPECT_EQ(TriangleVertex(caps, 0, 1), 4);
    EXPECT_EQ(TriangleVertex(caps, 1, 2), 5);
    // Side and caps share one brush.
    EXPECT_TRUE(surface(side)->brush() == surface(caps)->brush());

    const int cone = CreateCone(4, 1);
    const int mantle = GetSurface(cone, 1), base = GetSurface(cone, 2);
    // Like the sphere's poles, the apex has one vertex per column at column-centre u.
    for (int i = 0; i < 4; ++i) {
        EXPECT_VEC_NEAR(vertexPos(mantle, i), 0, 1, 0);
        EXPECT_FLOAT_EQ(VertexU(mantle, i), (i + 0.5f) / 4);
    }
    // The ring follows the 4 apex vertices: vertex 5 is column 1 at θ = 90°. Its normal is
    // horizontal, not tilted towards the apex.
    EXPECT_VEC_NEAR(vertexPos(mantle, 5), -1, -1, 0);
    EXPECT_VEC_NEAR(vertexNormal(mantle, 5), -1, 0, 0);
    EXPECT_EQ(TriangleVertex(mantle, 2, 1), 7);
    EXPECT_VEC_NEAR(vertexNormal(base, 1), -1, 0, 0);   // the base keeps the side normals
    EXPECT_EQ(TriangleVertex(base, 1, 2), 3);
}

TEST_F(MeshPrimitives, SegmentLimits) {
    // The segment limits apply in both debug and release. Sphere 2 and 100 and cylinder 3 are
    // accepted elsewhere in this file, so these values lie just outside the accepted ranges.
    for (bool debug : {true, false}) {
        debugMode = debug;
        EXPECT_RUNTIME_ERROR(CreateSphere(1), "Illegal number of segments");
        EXPECT_RUNTIME_ERROR(CreateSphere(101), "Illegal number of segments");
        EXPECT_RUNTIME_ERROR(CreateCylinder(2, 1), "Illegal number of segments");
        EXPECT_RUNTIME_ERROR(CreateCone(101, 0), "Illegal number of segments");
    }
    // Rejected creations leave no entity behind.
    EXPECT_EQ(Scene::current()->entityCount(), 0);
}

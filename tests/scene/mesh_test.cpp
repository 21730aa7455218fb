// Meshes and surfaces through the commands: vertex editing and read-back, normals, fitting and
// measuring, merging and copying, intersection, index misuse, and the device buffer upload.
#include <cstring>

#include "mesh_fixture.h"
#include "support/memory_buffer_device.h"

using Meshes = MeshFixture;

TEST_F(Meshes, VerticesAndTrianglesReadBack) {
    const int m = CreateMesh();
    const int s = CreateSurface(m);
    EXPECT_EQ(AddVertex(s, 1, 2, 3, 0.25f, 0.75f), 0);
    EXPECT_EQ(AddVertex(s, 4, 5, 6), 1);
    // AddTriangle returns the new triangle's index, and a corner may repeat a vertex.
    EXPECT_EQ(AddTriangle(s, 0, 1, 0), 0);
    EXPECT_EQ(CountVertices(s), 2);
    EXPECT_EQ(CountTriangles(s), 1);
    EXPECT_VEC_NEAR(vertexPos(s, 0), 1, 2, 3);
    // A vertex added without a normal reads back a zero normal.
    EXPECT_VEC_NEAR(vertexNormal(s, 0), 0, 0, 0);
    // AddVertex's u and v show up in both coordinate sets: u is read here from set 1, v from set
    // 0.
    EXPECT_FLOAT_EQ(VertexU(s, 0, 1), 0.25f);
    EXPECT_FLOAT_EQ(VertexV(s, 0, 0), 0.75f);
    // w and alpha read back as 1 when never set.
    EXPECT_FLOAT_EQ(cmd<float>("#VertexW%surface%index%coord_set=0", s, 0, 0), 1.0f);
    EXPECT_FLOAT_EQ(cmd<float>("#VertexAlpha%surface%index", s, 0), 1.0f);

    // Colour components are clamped to 0..255 and truncated: 300→255, −5→0, 127.9→127. Alpha 0.5
    // reads back as 127/255, so it is stored as a byte (0.5·255 = 127.5 → 127).
    cmd<void>("VertexColor%surface%index#red#green#blue#alpha=1", s, 1, 300.0f, -5.0f, 127.9f, 0.5f);
    EXPECT_FLOAT_EQ(cmd<float>("#VertexRed%surface%index", s, 1), 255);
    EXPECT_FLOAT_EQ(cmd<float>("#VertexGreen%surface%index", s, 1), 0);
    EXPECT_FLOAT_EQ(cmd<float>("#VertexBlue%surface%index", s, 1), 127);
    EXPECT_FLOAT_EQ(cmd<float>("#VertexAlpha%surface%index", s, 1), 127 / 255.0f);

    // coord_set=1 writes only set 1, so vertex 1's set 0 stays at 0.
    cmd<void>("VertexTexCoords%surface%index#u#v#w=1%coord_set=0", s, 1, 0.5f, 0.125f, 1.0f, 1);
    EXPECT_FLOAT_EQ(VertexU(s, 1, 1), 0.5f);
    EXPECT_FLOAT_EQ(VertexU(s, 1, 0), 0.0f);
    cmd<void>("VertexNormal%surface%index#nx#ny#nz", s, 1, 0.0f, 1.0f, 0.0f);
    EXPECT_VEC_NEAR(vertexNormal(s, 1), 0, 1, 0);

    // clear_vertices=0 with clear_triangles=1 drops the triangles and keeps both vertices.
    cmd<void>("ClearSurface%surface%clear_vertices=1%clear_triangles=1", s, 0, 1);
    EXPECT_EQ(CountVertices(s), 2);
    EXPECT_EQ(CountTriangles(s), 0);
}

TEST_F(Meshes, UpdateNormalsOnACube) {
    const int m = CreateCube();
    const int s = GetSurface(m, 1);
    // The cube has 24 vertices, four per face. Zeroing every normal forces UpdateNormals to
    // produce them.
    for (int i = 0; i < 24; ++i) {
        cmd<void>("VertexNormal%surface%index#nx#ny#nz", s, i, 0.0f, 0.0f, 0.0f);
    }
    cmd<void>("UpdateNormals%mesh", m);
    // Vertices at one corner share one normal: the sum of the unit normals of every triangle at that
    // position, each counted once. Corner (−1,1,−1) has both triangles of the −Z face, one of −X, one
    // of +Y.
    const float d = 1 / std::sqrt(6.0f);
    for (int i = 0; i < 24; ++i) {
        const Vector3 p = vertexPos(s, i), n = vertexNormal(s, i);
        EXPECT_NEAR(n.length(), 1, EPS);
        // Each normal component shares the sign of the corner's position, so every corner normal
        // points outward on all three axes.
        EXPECT_GT(n.x * p.x, 0);
        EXPECT_GT(n.y * p.y, 0);
        EXPECT_GT(n.z * p.z, 0);
        if (p == Vector3(-1, 1, -1)) {
            EXPECT_VEC_NEAR(n, -d, d, -2 * d);
        }
    }
    // Without geometry changes the second call leaves hand-set normals alone.
    cmd<void>("VertexNormal%surface%index#nx#ny#nz", s, 0, 0.0f, 0.0f, 7.0f);
    cmd<void>("UpdateNormals%mesh", m);
    EXPECT_VEC_NEAR(vertexNormal(s, 0), 0, 0, 7);
    // Writing the same coordinates still advances the geometry version. The next UpdateNormals
    // therefore recomputes normals and overwrites the hand-set (0,0,7).
    VertexCoords(s, 0, -1, 1, -1);   // same place, but the geometry version moved on
    cmd<void>("UpdateNormals%mesh", m);
    EXPECT_VEC_NEAR(vertexNormal(s, 0), -d, d, -2 * d);
}

TEST_F(Meshes, FitMeshAndMeasures) {
    const int m = CreateCube();
    // The cube spans −1..1, so its width is 2. Scaling by (2, 1, 0.5) then gives 4, 2, 1.
    EXPECT_FLOAT_EQ(MeshWidth(m), 2);
    cmd<void>("ScaleMesh%mesh#x_scale#y_scale#z_scale", m, 2.0f, 1.0f, 0.5f);
    EXPECT_VEC_NEAR(Vector3(MeshWidth(m), MeshHeight(m), MeshDepth(m)), 4, 2, 1);

    // A negative width at x = 10 makes the box run from 10 down to 4. The measured width is still
    // 6, with min (4,0,0) and max (10,3,9).
    cmd<void>("FitMesh%mesh#x#y#z#width#height#depth%uniform=0", m, 10.0f, 0.0f, 0.0f, -6.0f, 3.0f, 9.0f, 0);
    EXPECT_VEC_NEAR(Vector3(MeshWidth(m), MeshHeight(m), MeshDepth(m)), 6, 3, 9);
    const Box& box = mesh(m)->mesh().boundingBox();
    EXPECT_VEC_NEAR(box.min, 4, 0, 0);
    EXPECT_VEC_NEAR(box.max, 10, 3, 9);

    // Uniform: the smallest scale (3/3 = 1 here, against 6/6 and 9/9... use a thin target) on every axis.
    cmd<void>("FitMesh%mesh#x#y#z#width#height#depth%uniform=0", m, 0.0f, 0.0f, 0.0f, 12.0f, 1.0f, 18.0f, 1);
    EXPECT_VEC_NEAR(Vector3(MeshWidth(m), MeshHeight(m), MeshDepth(m)), 2, 1, 3);
    EXPECT_VEC_NEAR(mesh(m)->mesh().boundingBox().centre(), 6, 0.5f, 9);

    // A flat mesh keeps its flat axis instead of turning into infinities.
    const int quad = CreateMesh();
    const int s = CreateSurface(quad);
    AddVertex(s, 0, 0, 0);
    AddVertex(s, 1, 1, 0);
    // The quad has zero depth, so z is not scaled but centred in 5..9. Vertex (1,1,0) goes to
    // (4,4,7).
    cmd<void>("FitMesh%mesh#x#y#z#width#height#depth%uniform=0", quad, 0.0f, 0.0f, 5.0f, 4.0f, 4.0f, 4.0f, 0);
    EXPECT_VEC_NEAR(vertexPos(s, 1), 4, 4, 7);
    // A mesh without vertices measures 0 wide.
    EXPECT_FLOAT_EQ(MeshWidth(CreateMesh()), 0);   // no vertices, no size
}

TEST_F(Meshes, RotateAndPositionTransformNormals) {
    const int m = CreateCube();
    const int s = GetSurface(m, 1);
    cmd<void>("RotateMesh%mesh#pitch#yaw#roll", m, 0.0f, 90.0f, 0.0f);
    cmd<void>("PositionMesh%mesh#x#y#z", m, 0.0f, 10.0f, 0.0f);
    // Yaw 90 turns +Z towards −X: face 1's normal (0,0,−1) becomes (1,0,0).
    EXPECT_VEC_NEAR(vertexNormal(s, 0), 1, 0, 0);
    // Vertex 0 at (−1,1,−1) turns to (1,1,−1) under yaw 90, then moves up 10 to (1,11,−1).
    EXPECT_VEC_NEAR(vertexPos(s, 0), 1, 11, -1);
    // FlipMesh negates normals and swaps the second and third corners of each triangle, so those
    // corners of the first triangle now read 2 and 1.
    cmd<void>("FlipMesh%mesh", m);
    EXPECT_VEC_NEAR(vertexNormal(s, 0), -1, 0, 0);
    EXPECT_EQ(TriangleVertex(s, 0, 1), 2);
    EXPECT_EQ(TriangleVertex(s, 0, 2), 1);
}

TEST_F(Meshes, MeshesIntersect) {
    const int a = CreateCube();
    const int b = CreateCube();
    auto intersect = [&] { return cmd<int>("%MeshesIntersect%mesh_a%mesh_b", a, b); };
    // The cubes span ±1, so a 1.5 offset on x overlaps them.
    PositionEntity(b, 1.5f, 0.5f, 0.2f);
    EXPECT_EQ(intersect(), 1);
    // At x = 2.3, b's near face is at 1.3, leaving a 0.3 gap past a's face at 1.
    PositionEntity(b, 2.3f, 0, 0);
    EXPECT_EQ(intersect(), 0);
    TurnEntity(b, 0, 45, 0);   // an edge now reaches x = 2.3 − √2 < 1
    EXPECT_EQ(intersect(), 1);
    // A small cube wholly inside the other meets no triangle.
    PositionEntity(b, 0, 0, 0);
    // The test checks triangles against triangles, not volumes, so a cube wholly contained in the
    // other reports 0.
    ScaleEntity(b, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(intersect(), 0);
    // Parent transforms count: the world placement is used.
    const int pivot = CreatePivot();
    EntityParent(b, pivot, 0);
    ScaleEntity(b, 1, 1, 1);
    // With the pivot at y = 1.9, b's bottom face is at 0.9, below a's top at 1. At y = 2.1 the
    // bottom is at 1.1, clear of it.
    PositionEntity(pivot, 0, 1.9f, 0);
    EXPECT_EQ(intersect(), 1);
    PositionEntity(pivot, 0, 2.1f, 0);
    EXPECT_EQ(intersect(), 0);
}

TEST_F(Meshes, CopyEntitySharesGeometryCopyMeshDoesNot) {
    const int m = CreateCube();
    // CopyEntity shares the mesh data; CopyMesh on the next line duplicates it, so only the shared
    // copy sees the edit.
    const int shared = CopyEntity(m);
    const int copied = cmd<int>("%CopyMesh%mesh%parent=0", m, 0);
    VertexCoords(GetSurface(shared, 1), 0, 5, 5, 5);
    EXPECT_VEC_NEAR(vertexPos(GetSurface(m, 1), 0), 5, 5, 5);
    EXPECT_VEC_NEAR(vertexPos(GetSurface(copied, 1), 0), -1, 1, -1);
    // Vertex 0 is now at x = 5 and the other vertices reach x = −1, so the width is 6.
    EXPECT_FLOAT_EQ(MeshWidth(m), 6);   // the box follows the edit through either entity
    // The shared data outlives the freed original because the copy still refers to it.
    FreeEntity(m);
    EXPECT_VEC_NEAR(vertexPos(GetSurface(shared, 1), 0), 5, 5, 5);
    EXPECT_STREQ(zkStrTake(cmd<zkString*>("$EntityClass%entity", copied)).c_str(), "Mesh");
}

TEST_F(Meshes, AddMeshMergesEqualBrushes) {
    const int a = CreateCube();
    const int b = CreateCube();
    // Both cubes have equal default brushes, so a's surface is merged into b's single surface:
    // 24+24 vertices and 12+12 triangles.
    cmd<void>("AddMesh%source_mesh%dest_mesh", a, b);
    ASSERT_EQ(CountSurfaces(b), 1);
    const int s = GetSurface(b, 1);
    EXPECT_EQ(CountVertices(s), 48);
    EXPECT_EQ(CountTriangles(s), 24);
    // Triangle 12 is the first appended one, and its indices are offset by b's earlier 24
    // vertices.
    EXPECT_EQ(TriangleVertex(s, 12, 0), 24);   // appended indices moved past the old vertices

    const int red = CreateBrush(255, 0, 0);
    // a now has a different brush, so the next AddMesh adds a second surface instead of merging.
    PaintMesh(a, red);
    cmd<void>("AddMesh%source_mesh%dest_mesh", a, b);
    EXPECT_EQ(CountSurfaces(b), 2);
    // FindSurface returns the handle of the surface whose brush matches, or 0 when none does.
    EXPECT_EQ(cmd<int>("%FindSurface%mesh%brush", b, red), GetSurface(b, 2));
    EXPECT_EQ(cmd<int>("%FindSurface%mesh%brush", b, CreateBrush(0, 255, 0)), 0);
    EXPECT_RUNTIME_ERROR(cmd<void>("AddMesh%source_mesh%dest_mesh", a, a), "A mesh cannot be added to itself");

    // Data shared through CopyEntity may be added to itself: each surface doubles.
    const int twin = CopyEntity(a);
    // twin and a share data, so a's 24-vertex surface is appended to itself. The expected corner
    // is 24 + 23 = 47.
    cmd<void>("AddMesh%source_mesh%dest_mesh", twin, a);
    EXPECT_EQ(CountVertices(GetSurface(a, 1)), 48);
    EXPECT_EQ(TriangleVertex(GetSurface(a, 1), 23, 2), 24 + 23);
}

TEST_F(Meshes, LightMesh) {
    const int m = CreateCube();
    const int s = GetSurface(m, 1);
    cmd<void>("VertexColor%surface%index#red#green#blue#alpha=1", s, 0, 100.0f, 0.0f, 250.0f, 0.5f);
    // With range 0 the light colour is added straight to the vertex colour: 100+50 = 150, 0+20 =
    // 20, and 250+10 clamped to 255. Alpha reads 1 afterwards.
    cmd<void>("LightMesh%mesh#red#green#blue#range=0#x=0#y=0#z=0", m, 50.0f, 20.0f, 10.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(cmd<float>("#VertexRed%surface%index", s, 0), 150);
    EXPECT_FLOAT_EQ(cmd<float>("#VertexGreen%surface%index", s, 0), 20);
    EXPECT_FLOAT_EQ(cmd<float>("#VertexBlue%surface%index", s, 0), 255);
    EXPECT_FLOAT_EQ(cmd<float>("#VertexAlpha%surface%index", s, 0), 1);
    EXPECT_RUNTIME_ERROR(cmd<void>("LightMesh%mesh#red#green#blue#range=0#x=0#y=0#z=0", CreatePivot(), 1.0f, 1.0f,
                                   1.0f, 0.0f, 0.0f, 0.0f, 0.0f),
                         "Entity is not a mesh");
}

TEST_F(Meshes, IndexAndHandleMisuseNeverTouchesOtherMemory) {
    const int m = CreateMesh();
    const int s = CreateSurface(m);
    AddVertex(s, 0, 0, 0);
    // Triangles may name vertices that come later; until then they are kept but never read.
    EXPECT_EQ(AddTriangle(s, 0, 1, 70000), 0);
    EXPECT_EQ(TriangleVertex(s, 0, 2), 70000 & 0xFFFF);
    // UpdateNormals and a self-intersection test must both cope with the triangle whose corners
    // are missing vertices; the mesh against itself reports 0.
    cmd<void>("UpdateNormals%mesh", m);
    EXPECT_EQ(cmd<int>("%MeshesIntersect%mesh_a%mesh_b", m, m), 0);
    const int gone = CreateMesh();
    const int stale = CreateSurface(gone);
    FreeEntity(gone);
    // Every check runs with debugMode on and off, so the range checks do not depend on debug mode.
    for (bool debug : {true, false}) {
        SCOPED_TRACE(debug);
        debugMode = debug;
        // The indices are −1, one past the only vertex, and far beyond it.
        for (int index : {-1, 1, 1 << 20}) {
            EXPECT_RUNTIME_ERROR(VertexCoords(s, index, 1, 1, 1), "Vertex index out of range");
            EXPECT_RUNTIME_ERROR(cmd<void>("VertexNormal%surface%index#nx#ny#nz", s, index, 0.0f, 0.0f, 0.0f),
                                 "Vertex index out of range");
            EXPECT_RUNTIME_ERROR(cmd<void>("VertexColor%surface%index#red#green#blue#alpha=1", s, index, 0.0f, 0.0f,
                                           0.0f, 1.0f),
                                 "Vertex index out of range");
            EXPECT_RUNTIME_ERROR(cmd<float>("#VertexX%surface%index", s, index), "Vertex index out of range");
            EXPECT_RUNTIME_ERROR(TriangleVertex(s, index, 0), "Triangle index out of range");
        }
        // A triangle corner must be 0, 1 or 2.
        EXPECT_RUNTIME_ERROR(TriangleVertex(s, 0, 3), "Vertex index out of range");
        // Only coordinate sets 0 and 1 are accepted; 2 and −1 are rejected.
        EXPECT_RUNTIME_ERROR(VertexU(s, 0, 2), "Texture coordinate set out of range");
        EXPECT_RUNTIME_ERROR(cmd<void>("VertexTexCoords%surface%index#u#v#w=1%coord_set=0", s, 0, 0.0f, 0.0f, 1.0f, -1),
                             "Texture coordinate set out of range");
        // Surface indices start at 1, and m has a single surface.
        EXPECT_RUNTIME_ERROR(GetSurface(m, 0), "Surface Index out of range");
        EXPECT_RUNTIME_ERROR(GetSurface(m, 2), "Surface Index out of range");
        // Rejected handles are 0, a surface of a freed mesh, a live handle with bit 28 flipped,
        // and an arbitrary number.
        for (int bad : {0, stale, s ^ (1 << 28), 12345}) {
            EXPECT_RUNTIME_ERROR(AddVertex(bad, 0, 0, 0), "Surface does not exist");
            EXPECT_RUNTIME_ERROR(CountTriangles(bad), "Surface does not exist");
        }
        EXPECT_RUNTIME_ERROR(cmd<int>("%CreateSurface%mesh%brush=0", CreatePivot(), 0), "Entity is not a mesh");
        EXPECT_RUNTIME_ERROR(CreateSurface(m, 77), "Brush does not exist");
        EXPECT_RUNTIME_ERROR(cmd<int>("%GetEntityBrush%entity", CreatePivot()), "Entity is not a model");
    }
    FreeEntity(m);
    // Freeing the mesh invalidates its surface handles too.
    EXPECT_RUNTIME_ERROR(AddVertex(s, 0, 0, 0), "Surface does not exist");
}

// [SECTION] Device buffer
TEST_F(Meshes, DeviceBufferUploadsChangesAndGrowsByHalf) {
    MemoryBufferDevice device;
    const int m = CreateMesh();
    const int sh = CreateSurface(m);
    Surface& s = *surface(sh);
    for (int i = 0; i < 4; ++i) {
        AddVertex(sh, static_cast<float>(i), 0, 0, 0.5f, 0.25f);
    }
    AddTriangle(sh, 0, 1, 2);
    // Vertex 9 does not exist among the four, so this triangle counts toward capacity (2) but not
    // toward deviceTriangles (1).
    AddTriangle(sh, 0, 2, 9);   // not a vertex: left out of the buffer
    gxVertexBuffer* vb = s.getVertexBuffer(device);
    ASSERT_NE(vb, nullptr);
    // The first buffer is sized exactly to the current vertex and triangle counts.
    EXPECT_EQ(s.vertexCapacity(), 4);
    EXPECT_EQ(s.triangleCapacity(), 2);
    EXPECT_EQ(s.deviceTriangles(), 1);
    const auto* buf = MemoryBufferDevice::get(vb);
    EXPECT_EQ(Vector3(buf->vertices[3].x, buf->vertices[3].y, buf->vertices[3].z), Vector3(3, 0, 0));
    // Vertices never coloured upload as opaque white.
    EXPECT_EQ(buf->vertices[3].color, 0xFFFFFFFFu);
    // v1 holds set 1's v, which is the 0.25 passed to AddVertex.
    EXPECT_EQ(buf->vertices[3].v1, 0.25f);
    EXPECT_EQ(buf->indices[2], 2);

    // Unchanged: no upload. A vertex edit: uploaded again into the same buffer.
    EXPECT_EQ(s.getVertexBuffer(device), vb);
    // A second request with no edits leaves the upload count at 1.
    EXPECT_EQ(device.uploads, 1);
    VertexCoords(sh, 1, 7, 7, 7);
    EXPECT_EQ(s.getVertexBuffer(device), vb);
    EXPECT_EQ(device.uploads, 2);
    EXPECT_EQ(Vector3(buf->vertices[1].x, buf->vertices[1].y, buf->vertices[1].z), Vector3(7, 7, 7));
    EXPECT_EQ(device.created, 1);

    // Growth beyond capacity: count + half the old capacity.
    AddVertex(sh, 0, 0, 0);
    AddTriangle(sh, 3, 4, 0);
    AddTriangle(sh, 3, 4, 1);
    s.getVertexBuffer(device);
    EXPECT_EQ(s.vertexCapacity(), 5 + 2);
    EXPECT_EQ(s.triangleCapacity(), 4 + 1);
    EXPECT_EQ(device.created, 2);
    EXPECT_EQ(device.freed, 1);
    // Six vertices still fit in capacity 7, so no buffer is created.
    AddVertex(sh, 0, 0, 0);   // still fits
    s.getVertexBuffer(device);
    EXPECT_EQ(device.created, 2);
    FreeEntity(m);
    // Freeing the entity releases its device buffer.
    EXPECT_EQ(device.freed, 2);
}

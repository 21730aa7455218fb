// Surface arrays: blocks on both sides of the large-array size, and surfaces grown vertex by vertex
// past it keep every vertex through growth, copying, clearing and refilling.
#include "scene/mesh_storage.h"

#include <cstdint>
#include <cstring>

#include "mesh_fixture.h"

// The sizes sit one byte below, exactly at, and one byte above SURFACE_ARRAY_LARGE_BYTES, plus a
// small block and one two and a half times the large size, so blocks on both sides of that size
// are tested.
TEST(SurfaceArrays, BlocksOfEverySizeHoldTheirBytes) {
    const size_t sizes[] = {1,
                            4096,
                            SURFACE_ARRAY_LARGE_BYTES - 1,
                            SURFACE_ARRAY_LARGE_BYTES,
                            SURFACE_ARRAY_LARGE_BYTES + 1,
                            5 * SURFACE_ARRAY_LARGE_BYTES / 2};
    for (size_t bytes : sizes) {
        auto* block = static_cast<uint8_t*>(allocateSurfaceArray(bytes));
        ASSERT_NE(block, nullptr) << bytes;
        // Only blocks of at least the large size must start on a multiple of it. Smaller blocks
        // only need to be non-null and writable.
        if (bytes >= SURFACE_ARRAY_LARGE_BYTES) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % SURFACE_ARRAY_LARGE_BYTES, 0u) << bytes;
        }
        // Filling every byte and then reading the first and the last shows that the whole
        // requested length is usable.
        std::memset(block, 0xA5, bytes);
        EXPECT_EQ(block[0], 0xA5) << bytes;
        EXPECT_EQ(block[bytes - 1], 0xA5) << bytes;
        freeSurfaceArray(block, bytes);
    }
    // SIZE_MAX / 2 elements of any type larger than two bytes overflow the byte count, so the
    // allocator must throw instead of wrapping.
    EXPECT_THROW(SurfaceArrayAllocator<Vertex>().allocate(SIZE_MAX / 2), std::bad_array_new_length);
}

using LargeSurfaces = MeshFixture;

TEST_F(LargeSurfaces, VerticesSurviveGrowthCopyAndRefill) {
    // 40,000 vertices of 64 bytes: the array moves from the heap into large blocks while it grows.
    constexpr int COUNT = 40000;
    const int m = CreateMesh();
    const int s = CreateSurface(m);
    for (int i = 0; i < COUNT; ++i) {
        ASSERT_EQ(AddVertex(s, static_cast<float>(i), 1, 2, 0.5f, 0.25f), i);
    }
    // 40,000 is not a multiple of 3. The last triangle, index 13,332, is 39,996–39,998, and vertex
    // 39,999 belongs to no triangle.
    for (int t = 0; t + 2 < COUNT; t += 3) {
        AddTriangle(s, t, t + 1, t + 2);
    }
    const int copy = cmd<int>("%CopyMesh%mesh%parent=0", m, 0);
    const int cs = GetSurface(copy, 1);
    // 32767 and 32768 sit on either side of 2^15; the first and last vertices bound the array.
    for (int i : {0, 1, 32767, 32768, COUNT - 1}) {
        EXPECT_VEC_NEAR(vertexPos(s, i), static_cast<float>(i), 1, 2);
        EXPECT_VEC_NEAR(vertexPos(cs, i), static_cast<float>(i), 1, 2);
        EXPECT_FLOAT_EQ(VertexU(cs, i, 1), 0.5f);
    }
    // 40000/3 − 1 = 13332 is the last triangle, and its corner 2 is 39999 − 1 = 39998.
    EXPECT_EQ(TriangleVertex(cs, COUNT / 3 - 1, 2), COUNT - 1 - COUNT % 3);

    // The copy holds its own vertices, so clearing the source must leave the copy's count at COUNT
    // (checked below).
    cmd<void>("ClearSurface%surface%clear_vertices=1%clear_triangles=1", s, 1, 1);
    EXPECT_EQ(CountVertices(s), 0);
    // After clearing, numbering starts again at 0.
    EXPECT_EQ(AddVertex(s, 7, 8, 9), 0);
    EXPECT_VEC_NEAR(vertexPos(s, 0), 7, 8, 9);
    EXPECT_EQ(CountVertices(cs), COUNT);
}

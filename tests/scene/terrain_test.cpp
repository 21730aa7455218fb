// Terrains: sizes and heights, the surface point under a world point, the error tree and its
// realtime update, mesh building (budget, conformity, frustum culling, morphing), the device buffer,
// queueing in a render pass, the collision query, loading a height map and the argument checks.
#include "scene/terrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "graphics/canvas.h"
#include "graphics/canvas_io.h"
#include "graphics/display.h"
#include "graphics/display_host.h"
#include "mesh_fixture.h"
#include "render_pass_fixture.h"

class Terrains : public MeshFixture {
protected:
    MemoryBufferDevice device;  // outlives the entities, which free their buffers through it

    // Builds a terrain through the command layer; the grid size and the parent handle are
    // forwarded unchanged, and size checks and parent lookup happen in the command.
    static int CreateTerrain(int size, int parent = 0) {
        return cmd<int>("%CreateTerrain%grid_size%parent=0", size, parent);
    }
    static int LoadTerrain(const std::string& file) {
        return cmd<int>("%LoadTerrain$heightmap_file%parent=0", zkStrMake(file), 0);
    }
    static void TerrainDetail(int t, int detail, int morph = 0) {
        cmd<void>("TerrainDetail%terrain%detail_level%morph=0", t, detail, morph);
    }
    static void TerrainShading(int t, int on) { cmd<void>("TerrainShading%terrain%enable", t, on); }
    static int TerrainSize(int t) { return cmd<int>("%TerrainSize%terrain", t); }
    static float TerrainHeight(int t, int x, int z) {
        return cmd<float>("#TerrainHeight%terrain%terrain_x%terrain_z", t, x, z);
    }
    static void ModifyTerrain(int t, int x, int z, float h, int realtime = 0) {
        cmd<void>("ModifyTerrain%terrain%terrain_x%terrain_z#height%realtime=0", t, x, z, h, realtime);
    }
    // Issues three commands with the same world point and takes x from the first, y from the
    // second and z from the third, so the result is one surface point only if each command answers
    // for that same point.
    static Vector3 terrainPoint(int t, float x, float y, float z) {
        return {cmd<float>("#TerrainX%terrain#world_x#world_y#world_z", t, x, y, z),
                cmd<float>("#TerrainY%terrain#world_x#world_y#world_z", t, x, y, z),
                cmd<float>("#TerrainZ%terrain#world_x#world_y#world_z", t, x, y, z)};
    }
    static std::string EntityClass(int e) { return zkStrTake(cmd<zkString*>("$EntityClass%entity", e)); }
    // Follows entity, model and terrain with no checks, so the handle must name a live terrain
    // entity.
    static Terrain* terrain(int handle) { return Scene::findEntity(handle)->getModel()->getTerrain(); }

    // A bumpy terrain with deterministic heights.
    static int bumpyTerrain(int size, uint32_t seed = 1) {
        // Two calls with the same size and seed give identical heights, which the realtime-update
        // test relies on to compare two terrains.
        const int t = CreateTerrain(size);
        for (int z = 0; z < size; ++z) {
            for (int x = 0; x < size; ++x) {
                // Linear congruential step; the top byte of the new seed adds the noise.
                seed = seed * 1664525u + 1013904223u;
                // The wave ranges over 0.2..0.8 and the noise adds 0..0.1 (255 / 2550), so every
                // height lies in 0.2..0.9 and is never clamped at 1.
                const float wave = 0.5f + 0.3f * std::sin(x * 0.3f) * std::cos(z * 0.2f);
                ModifyTerrain(t, x, z, wave + float(seed >> 24) / 2550.0f);
            }
        }
        return t;
    }

    // A view that has every point inside.
    static TerrainView everywhere(const Vector3& eye) {
        // The six frustum planes are treated as inside where normal · p + distance is
        // non-negative, the convention boxView relies on.
        TerrainView v;
        v.eye = eye;
        for (FrustumPlane& p : v.planes) {
            // A zero normal with distance 1 gives 0 · p + 1 = 1 for every point, so no plane ever
            // rejects anything.
            p = {{0, 0, 0}, 1.0f};
        }
        return v;
    }

    // A view boxed to x0..x1 and z0..z1 (any height), eye above the middle.
    static TerrainView boxView(float x0, float x1, float z0, float z1) {
        TerrainView v;
        // With boxView(0, 16, 0, 16) the eye is at (8, 3, 8), inside the box.
        v.eye = {(x0 + x1) / 2, 3.0f, (z0 + z1) / 2};
        // Planes 0 to 3 keep x ≥ x0, x ≤ x1, z ≥ z0 and z ≤ z1; for x = 20 with x0 = 0, 1 · 20 − 0
        // = 20 ≥ 0 is inside.
        v.planes[0] = {{1, 0, 0}, -x0};
        v.planes[1] = {{-1, 0, 0}, x1};
        v.planes[2] = {{0, 0, 1}, -z0};
        v.planes[3] = {{0, 0, -1}, z1};
        // Planes 4 and 5 keep −10 ≤ y ≤ 10, which holds every terrain height of 0..1 at scale 1.
        v.planes[4] = {{0, 1, 0}, 10.0f};
        v.planes[5] = {{0, -1, 0}, 10.0f};
        return v;
    }

    static Vector3 corner(const TerrainMesh& m, int triangle, int c) {
        // Indices come in threes per triangle, so corner c of triangle t is index 3t + c.
        return m.vertices[m.indices[3 * triangle + c]].position;
    }
    static float area(const TerrainMesh& m, int triangle) {
        const Vector3 a = corner(m, triangle, 0), b = corner(m, triangle, 1), c = corner(m, triangle, 2);
        // Half the absolute 2D cross product in the xz plane: the area seen from above, ignoring
        // heights; corners (0, 0), (1, 0), (0, 1) give 0.5.
        return 0.5f * std::fabs((b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x));
    }
    static float totalArea(const TerrainMesh& m) {
        float sum = 0;
        for (int t = 0; t < m.triangleCount; ++t) {
            sum += area(m, t);
        }
        return sum;
    }
    // True when some triangle covers (x, z) seen from above.
    static bool covered(const TerrainMesh& m, float x, float z) {
        for (int t = 0; t < m.triangleCount; ++t) {
            const Vector3 a = corner(m, t, 0), b = corner(m, t, 1), c = corner(m, t, 2);
            // The three edge cross products all share a sign when (x, z) lies inside; the ≥ and ≤
            // accept points on an edge or corner, so a point on a shared edge is never a hole, and
            // either winding counts.
            const float d1 = (b.x - a.x) * (z - a.z) - (b.z - a.z) * (x - a.x);
            const float d2 = (c.x - b.x) * (z - b.z) - (c.z - b.z) * (x - b.x);
            const float d3 = (a.x - c.x) * (z - c.z) - (a.z - c.z) * (x - c.x);
            if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) {
                return true;
            }
        }
        return false;
    }
};

// [SECTION] Sizes, heights, surface points
TEST_F(Terrains, SizesMustBePowersOfTwo) {
    // 32768 is a power of two and is still rejected, so sizes are bounded above as well; 0 and
    // negatives also fail.
    for (const int bad : {0, 3, -4, 6, 32768}) {
        SCOPED_TRACE(bad);
        EXPECT_RUNTIME_ERROR(CreateTerrain(bad), "Illegal terrain size");
    }
    for (const int good : {1, 2, 64, 256}) {
        const int t = CreateTerrain(good);
        EXPECT_EQ(TerrainSize(t), good);
        // A new terrain reads height 0 everywhere, including at the middle.
        EXPECT_EQ(TerrainHeight(t, good / 2, good / 2), 0.0f);
    }
    const int t = CreateTerrain(4);
    EXPECT_EQ(EntityClass(t), "Terrain");
    // Copying keeps the entity but not its terrain, so the copy reports the class Pivot.
    EXPECT_EQ(EntityClass(CopyEntity(t)), "Pivot") << "a copied terrain is a plain object";
}

TEST_F(Terrains, HeightsAreBytesAndTheGridWraps) {
    const int t = CreateTerrain(8);
    struct Case {
        float given, stored;
    } cases[] = {{0.5f, 127 / 255.0f}, {1.0f, 1.0f}, {0.25f, 63 / 255.0f}, {1.5f, 1.0f}, {-0.3f, 0.0f}};
    for (const Case& c : cases) {
        ModifyTerrain(t, 3, 4, c.given);
        EXPECT_EQ(TerrainHeight(t, 3, 4), c.stored) << c.given;
    }
    ModifyTerrain(t, 8, 2, 0.5f);  // x = size is column 0
    EXPECT_EQ(TerrainHeight(t, 0, 2), 127 / 255.0f);
    EXPECT_EQ(TerrainHeight(t, 8, 2), 127 / 255.0f);
    // Only x = size wraps; 9 and −1 do not wrap to columns 1 and 7, which the following reads
    // confirm stay 0.
    ModifyTerrain(t, 9, 2, 1.0f);  // outside: ignored
    ModifyTerrain(t, -1, 2, 1.0f);
    EXPECT_EQ(TerrainHeight(t, 9, 2), 0.0f);
    EXPECT_EQ(TerrainHeight(t, 1, 2), 0.0f);
    EXPECT_EQ(TerrainHeight(t, 7, 2), 0.0f);
    // A negative z reads 0 rather than wrapping to the last row.
    EXPECT_EQ(TerrainHeight(t, 0, -1), 0.0f);
}

TEST_F(Terrains, SurfacePointIsBilinearThroughTheTransform) {
    const int t = CreateTerrain(4);
    ModifyTerrain(t, 1, 1, 0.2f);
    ModifyTerrain(t, 2, 1, 0.6f);
    ModifyTerrain(t, 1, 2, 1.0f);
    // 0.2 and 0.6 become bytes 51 and 153, so h11 = 0.2, h21 = 0.6, h12 = 1 and the untouched h22
    // = 0.
    const float h11 = 51 / 255.0f, h21 = 153 / 255.0f, h12 = 1.0f, h22 = 0.0f;
    EXPECT_VEC_NEAR(terrainPoint(t, 1, 50, 1), 1, h11, 1);  // a grid point; the world y is not used
    EXPECT_VEC_NEAR(terrainPoint(t, 2, -3, 1), 2, h21, 1);
    // Along x at a quarter step: a = 0.2 + 0.4 × 0.25 = 0.3 on row z = 1 and b = 1 − 0.25 = 0.75
    // on row z = 2; halfway between them in z gives 0.525.
    const float a = h11 + (h21 - h11) * 0.25f, b = h12 + (h22 - h12) * 0.25f;
    EXPECT_VEC_NEAR(terrainPoint(t, 1.25f, 0, 1.5f), 1.25f, a + (b - a) * 0.5f, 1.5f);
    // Only y is replaced; x and z come back as given even outside the grid.
    EXPECT_VEC_NEAR(terrainPoint(t, -7, 0, 2), -7, 0, 2);  // outside the grid reads 0

    // Scaled and moved: local (1.25, h, 1.5) seen through the transform.
    ScaleEntity(t, 10, 20, 10);
    PositionEntity(t, 100, 5, -50);
    // World (112.5, −35) is local ((112.5 − 100) / 10, (−35 + 50) / 10) = (1.25, 1.5), so y = 5 +
    // 20 × 0.525 = 15.5.
    EXPECT_VEC_NEAR(terrainPoint(t, 112.5f, 0, -35), 112.5f, 5 + 20 * (a + (b - a) * 0.5f), -35);
    // World (110, −40) is the grid point (1, 1).
    EXPECT_VEC_NEAR(terrainPoint(t, 110, 0, -40), 110, 5 + 20 * h11, -40);
    // Points so far away that they map outside the grid still give the entity's own y, 5.
    EXPECT_EQ(terrainPoint(t, 1e30f, 0, -1e30f).y, 5.0f) << "far outside reads height 0";
}

// [SECTION] Error tree
TEST_F(Terrains, RealtimeUpdateMatchesAFullRebuild) {
    // Same seed, so both terrains start equal; a is then edited in realtime mode and b in deferred
    // mode.
    const int a = bumpyTerrain(16, 7), b = bumpyTerrain(16, 7);
    Terrain* ta = terrain(a);
    Terrain* tb = terrain(b);
    // Reading an error byte builds each tree, so the realtime edits below update a built tree
    // instead of starting from none.
    ta->errorByte(2);  // both trees built
    tb->errorByte(2);
    // Corners and edges included: (16, 0) is also (0, 0), (0, 16) and (16, 16).
    const int points[][2] = {{5, 7}, {16, 0}, {0, 9}, {8, 16}, {15, 15}, {0, 0}, {3, 0}};
    for (const auto& p : points) {
        ModifyTerrain(a, p[0], p[1], 0.95f, 1);
        EXPECT_TRUE(ta->errorTreeValid());
        ModifyTerrain(b, p[0], p[1], 0.95f, 0);
        EXPECT_FALSE(tb->errorTreeValid());
        // Ids run from 2, the first root, up to 2 × 16 × 16 − 1; reading b's first byte rebuilds
        // its invalid tree, so every comparison is against a full rebuild.
        for (uint32_t id = 2; id < 2 * 16 * 16; ++id) {
            ASSERT_EQ(ta->errorByte(id), tb->errorByte(id)) << "id " << id << " after " << p[0] << "," << p[1];
            ASSERT_EQ(ta->maxHeightByte(id), tb->maxHeightByte(id)) << "id " << id;
        }
        EXPECT_TRUE(tb->errorTreeValid()) << "rebuilt when used";
    }
}

TEST_F(Terrains, ErrorTreeMeasuresMidpointsAndHeights) {
    const int t = CreateTerrain(4);
    Terrain* ter = terrain(t);
    EXPECT_EQ(ter->errorByte(2), 0) << "flat";
    // A 4 × 4 grid splits into two roots, ids 2 and 3, whose shared hypotenuse has its midpoint at
    // (2, 2).
    ModifyTerrain(t, 2, 2, 0.5f);  // the midpoint of both roots' hypotenuse
    // The error is the midpoint's height against the flat line between the hypotenuse ends: 127 −
    // 0 = 127.
    EXPECT_EQ(ter->errorByte(2), 127);
    EXPECT_EQ(ter->errorByte(3), 127);
    EXPECT_EQ(ter->maxHeightByte(2), 127);
    // (3, 1) lies under root 2 only, so only that root's maximum height becomes 255.
    ModifyTerrain(t, 3, 1, 1.0f, 1);  // only below root 2
    EXPECT_EQ(ter->maxHeightByte(2), 255);
    EXPECT_EQ(ter->maxHeightByte(3), 127);
}

// [SECTION] Mesh building
TEST_F(Terrains, FlatTerrainsDrawTwoTrianglesWhateverTheBudget) {
    for (const int size : {1, 64}) {
        const int t = CreateTerrain(size);
        // The budget does not matter: a flat grid gives no reason to split the two roots, even for
        // size 1.
        TerrainDetail(t, 5000);
        const TerrainMesh& m = terrain(t)->tessellate(everywhere({0.5f, 1, 0.5f}));
        EXPECT_EQ(m.triangleCount, 2);
        EXPECT_EQ(m.vertexCount, 4);
        // Clockwise from above: the face normal points up.
        const Vector3 a = corner(m, 0, 0), b = corner(m, 0, 1), c = corner(m, 0, 2);
        // The sign of the y component of the cross product fixes the winding; positive y means the
        // face normal points up.
        EXPECT_GT((b - a).cross(c - a).y, 0.0f);
    }
}

TEST_F(Terrains, TrianglesStayWithinTheBudgetPlusForcedSplits) {
    const int t = bumpyTerrain(64);
    Terrain* ter = terrain(t);
    for (const int budget : {1, 10, 100, 777, 2000, 6000}) {
        SCOPED_TRACE(budget);
        TerrainDetail(t, budget);
        const TerrainMesh& m = ter->tessellate(everywhere({20, 2, 10}));
        // Leaves that get culled add no triangle, so the triangle count cannot exceed the leaf
        // count.
        EXPECT_LE(m.triangleCount, m.leaves);
        // The budget can be passed by one, plus two more when the last split forced a neighbour to
        // split; with budget 100 and a forced last split, up to 103 leaves are allowed.
        EXPECT_LE(m.leaves, budget + 1 + 2 * m.lastSplitForced);
        EXPECT_GE(m.leaves, budget) << "the bumpy terrain never runs out of splits here";
        EXPECT_LE(m.vertexCount, m.leaves + 2);
        // With nothing culled, the projected triangles must cover the 64 × 64 = 4096 grid exactly.
        EXPECT_NEAR(totalArea(m), 64.0f * 64.0f, 0.01f) << "nothing culled: the mesh covers the grid";
    }
}

TEST_F(Terrains, HugeBudgetsStayWithinSixteenBitVertexIndices) {
    // Built directly, bypassing the command layer; the argument is the power of two, 2^8 = 256
    // cells a side.
    Terrain big(8);  // 256 x 256: 131,072 finest triangles
    uint32_t seed = 3;
    for (int z = 0; z < 256; ++z) {
        for (int x = 0; x < 256; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // Random bytes give every node an error, so the budget, not the terrain, ends the
            // splitting.
            big.setSampleByte(x, z, static_cast<uint8_t>(seed >> 24));
        }
    }
    // A budget of 1,000,000 is clamped to MAX_BUDGET, which keeps the vertex count within 32767.
    big.setDetail(1000000, false);
    const TerrainMesh& m = big.tessellate(everywhere({128, 2, 128}));
    EXPECT_GE(m.leaves, Terrain::MAX_BUDGET);
    EXPECT_LE(m.leaves, Terrain::MAX_BUDGET + 1 + 2 * m.lastSplitForced);
    EXPECT_LE(m.vertexCount, 32767);
}

TEST_F(Terrains, MeshIsConformingWithoutCracks) {
    const int t = bumpyTerrain(32, 3);
    TerrainDetail(t, 900);
    const TerrainMesh& m = terrain(t)->tessellate(everywhere({3, 1, 28}));
    // Without forced splits the conformity check below would not exercise the crack-preventing
    // path.
    EXPECT_GT(m.forcedSplits, 0);
    // Each inner edge is used once in each direction; the rest lie on the border.
    std::map<std::tuple<int, int, int, int>, int> edges;
    for (int tri = 0; tri < m.triangleCount; ++tri) {
        for (int c = 0; c < 3; ++c) {
            const TerrainVertex& a = m.vertices[m.indices[3 * tri + c]];
            const TerrainVertex& b = m.vertices[m.indices[3 * tri + (c + 1) % 3]];
            ++edges[{a.gridX, a.gridZ, b.gridX, b.gridZ}];
        }
    }
    for (const auto& [e, count] : edges) {
        const auto [ax, az, bx, bz] = e;
        EXPECT_EQ(count, 1);
        // A border edge runs along x = 0, x = 32, z = 0 or z = 32; only those may lack a reversed
        // twin.
        const bool border = (ax == bx && (ax == 0 || ax == 32)) || (az == bz && (az == 0 || az == 32));
        if (!border) {
            // A reversed twin for each inner edge means neighbouring triangles share whole edges,
            // with no vertex sitting in the middle of a neighbour's edge.
            EXPECT_EQ(edges.count({bx, bz, ax, az}), 1u) << ax << "," << az << " - " << bx << "," << bz;
        }
    }
}

TEST_F(Terrains, SplitsFollowTheViewpoint) {
    const int t = bumpyTerrain(64, 5);
    TerrainDetail(t, 600);
    const TerrainMesh& m = terrain(t)->tessellate(everywhere({4, 1, 4}));
    float nearArea = 0, farArea = 0;
    int nearCount = 0, farCount = 0;
    for (int tri = 0; tri < m.triangleCount; ++tri) {
        const Vector3 c = (corner(m, tri, 0) + corner(m, tri, 1) + corner(m, tri, 2)) * (1.0f / 3);
        (c.x < 16 && c.z < 16 ? nearArea : farArea) += area(m, tri);
        ++(c.x < 16 && c.z < 16 ? nearCount : farCount);
    }
    // Compares triangles per unit area: the corner near the eye must be more than eight times
    // denser than the rest.
    EXPECT_GT(nearCount / nearArea, 8 * farCount / farArea) << "triangles are much denser near the eye";
}

TEST_F(Terrains, FrustumCullingDropsOffScreenParts) {
    const int t = bumpyTerrain(64, 9);
    TerrainDetail(t, 3000);
    const TerrainMesh& m = terrain(t)->tessellate(boxView(0, 16, 0, 16));
    ASSERT_GT(m.triangleCount, 100);
    // Samples the 32 × 32 cell centres at half-unit steps across the visible 16 × 16 box; each
    // must be covered.
    for (float x = 0.25f; x < 16; x += 0.5f) {
        for (float z = 0.25f; z < 16; z += 0.5f) {
            ASSERT_TRUE(covered(m, x, z)) << "hole at " << x << "," << z;
        }
    }
    // The visible box is 256 of the 4096 units; the mesh may spill over it but must stay below
    // 1024.
    EXPECT_LT(totalArea(m), 0.25f * 64 * 64) << "the visible sixteenth plus a margin";
    for (int tri = 0; tri < m.triangleCount; ++tri) {
        // Large triangles that straddle the box edge may reach past it, but no triangle may lie
        // entirely beyond x = 33.
        EXPECT_LT(std::min({corner(m, tri, 0).x, corner(m, tri, 1).x, corner(m, tri, 2).x}), 33.0f);
    }

    // A view that sees nothing of the terrain.
    const TerrainMesh& none = terrain(t)->tessellate(boxView(100, 120, 0, 16));
    EXPECT_EQ(none.triangleCount, 0);
    // Both roots count as leaves because they are tested against the view before being dropped.
    EXPECT_EQ(none.leaves, 2) << "both roots were evaluated and culled";
}

TEST_F(Terrains, MorphingMovesTheNewestVertices) {
    const int t = bumpyTerrain(32, 4);
    Terrain* ter = terrain(t);
    // Same budget with and without morphing, so both meshes have the same vertices and only their
    // heights may differ.
    TerrainDetail(t, 300, 0);
    const TerrainMesh& plain = ter->tessellate(everywhere({16, 2, 16}));
    // Copied so the comparison does not rely on the first mesh surviving the second tessellate
    // call.
    const std::vector<TerrainVertex> before(plain.vertices, plain.vertices + plain.vertexCount);
    TerrainDetail(t, 300, 1);
    const TerrainMesh& m = ter->tessellate(everywhere({16, 2, 16}));
    ASSERT_EQ(m.vertexCount, static_cast<int>(before.size()));
    int moved = 0;
    const TerrainVertex& last = m.vertices[m.vertexCount - 1];
    const TerrainVertex& was = before.back();
    for (int i = 0; i < m.vertexCount; ++i) {
        moved += m.vertices[i].position.y != before[i].position.y;
    }
    EXPECT_GT(moved, 0);
    // Vertex 0 is a grid corner and is never moved by morphing.
    EXPECT_EQ(m.vertices[0].position.y, before[0].position.y) << "corners and old vertices stay";
    // The newest vertex has the largest weight, (k - 1) / k, towards its morph height.
    EXPECT_LT(std::fabs(last.position.y - last.morphHeight), std::fabs(was.position.y - was.morphHeight) + 1e-6f);
}

// [SECTION] Device buffer
TEST_F(Terrains, RenderWritesTheMeshIntoAGrowOnlyBuffer) {
    const int t = bumpyTerrain(32, 2);
    Terrain* ter = terrain(t);
    // The first writeMesh creates the device buffer with room for the detail budget plus 32
    // vertices.
    const TerrainDraw d = ter->writeMesh(everywhere({5, 5, 5}), Transform(), device);
    ASSERT_NE(d.buffer, nullptr);
    EXPECT_EQ(device.created, 1);
    EXPECT_EQ(ter->bufferVertexCapacity(), Terrain::DEFAULT_DETAIL + 32);
    const auto* buf = MemoryBufferDevice::get(d.buffer);
    // Tessellating the same view again must give the mesh that was just written.
    const TerrainMesh& m = ter->tessellate(everywhere({5, 5, 5}));  // the same view gives the same mesh
    ASSERT_EQ(d.vertexCount, m.vertexCount);
    ASSERT_EQ(d.triangleCount, m.triangleCount);
    for (int i = 0; i < d.vertexCount; ++i) {
        const gxVertex& v = buf->vertices[i];
        ASSERT_EQ(Vector3(v.x, v.y, v.z), m.vertices[i].position);
        // With shading off, every normal points straight up and the colour is opaque white.
        ASSERT_EQ(Vector3(v.nx, v.ny, v.nz), Vector3(0, 1, 0));
        ASSERT_EQ(v.color, 0xFFFFFFFFu);
        ASSERT_EQ(v.u0, v.x);
        // u0 follows x, and v1 runs from the far edge, 32 − z, so z = 0 maps to v1 = 32.
        ASSERT_EQ(v.v1, 32 - v.z);
    }
    EXPECT_TRUE(std::equal(m.indices, m.indices + 3 * m.triangleCount, buf->indices.begin()));
    // These running maxima must cover at least what this draw used.
    EXPECT_GE(Terrain::largestTriangleCount(), d.triangleCount);
    EXPECT_GE(Terrain::largestVertexCount(), d.vertexCount);

    // Same budget: the buffer is kept. A new budget remakes it at detail + 32.
    ter->writeMesh(everywhere({5, 5, 5}), Transform(), device);
    // Setting 2000 creates nothing, so it matches the current budget and the buffer is kept.
    TerrainDetail(t, 2000);
    EXPECT_EQ(device.created, 1);
    // The new budget frees the old buffer and creates one of 5000 + 32 = 5032 vertices.
    TerrainDetail(t, 5000);
    EXPECT_EQ(device.created, 2);
    EXPECT_EQ(device.freed, 1);
    EXPECT_EQ(ter->bufferVertexCapacity(), 5032);
    FreeEntity(t);
    EXPECT_EQ(device.freed, 2) << "freed with the entity";
}

TEST_F(Terrains, RenderBringsTheViewIntoTerrainSpace) {
    const int t = bumpyTerrain(64, 6);
    Terrain* ter = terrain(t);
    // Scaled by 10 and moved: the world box 1000..1160 x 0..160 is the local quarter 0..16 x 0..16.
    ScaleEntity(t, 10, 10, 10);
    PositionEntity(t, 1000, 0, 0);
    TerrainView world = boxView(1000, 1160, 0, 160);
    world.eye = {1080, 30, 80};
    // writeMesh takes a world-space view and the entity transform, and must tessellate as if given
    // the matching local view.
    const TerrainDraw d = ter->writeMesh(world, Scene::findEntity(t)->worldTform(), device);
    const TerrainMesh& local = ter->tessellate(boxView(0, 16, 0, 16));
    EXPECT_EQ(d.triangleCount, local.triangleCount);
    // World x = 0..100 is local x = −100..−90, off the terrain, so nothing is drawn.
    EXPECT_EQ(ter->writeMesh(boxView(0, 100, 0, 100), Scene::findEntity(t)->worldTform(), device).triangleCount, 0);
}

// A pass from above queues the whole mesh once, within the budget, with the render brush; a pass
// looking away queues nothing; a transparent render brush goes to the transparent queue.
TEST_F(Terrains, RenderQueuesTheMeshWithTheRenderBrush) {
    const int t = bumpyTerrain(64, 6);
    TerrainDetail(t, 300);
    // Scaled up so the downward views at y = 400 see the whole 640 × 640 terrain.
    ScaleEntity(t, 10, 100, 10);
    Terrain* ter = terrain(t);
    // beginRender must succeed before render, which queues into the pass.
    ASSERT_TRUE(ter->beginRender(1.0f));
    HandPass above(device, lookingDown({320, 400, 320}));
    RenderPass pass = above.pass();
    ter->render(pass);
    // Queue 0 takes opaque items and queue 1 transparent ones; one item covers the whole mesh.
    ASSERT_EQ(above.queues.items[0].size(), 1u);
    EXPECT_TRUE(above.queues.items[1].empty());
    const RenderItem& item = above.queues.items[0][0];
    EXPECT_EQ(item.buffer, ter->deviceBuffer());
    EXPECT_EQ(item.firstVertex, 0);
    EXPECT_EQ(item.firstTriangle, 0);
    EXPECT_GT(item.triangleCount, 150);
    // 300 leaves plus up to 8 more for forced splits.
    EXPECT_LE(item.triangleCount, 300 + 8) << "the budget bounds the mesh";
    EXPECT_EQ(item.brush, &ter->renderBrush());

    // An eye just beyond the near edge that looks away sees none of the terrain.
    HandPass away(device, lookingBack({320, 50, -10}));
    RenderPass awayPass = away.pass();
    ter->render(awayPass);
    EXPECT_TRUE(away.queues.empty());

    Brush faded;
    // An alpha below 1 sends the item to the transparent queue instead of the opaque one.
    faded.setAlpha(0.5f);
    ter->setRenderBrush(faded);
    HandPass again(device, lookingDown({320, 400, 320}));
    RenderPass againPass = again.pass();
    ter->render(againPass);
    EXPECT_TRUE(again.queues.items[0].empty());
    EXPECT_EQ(again.queues.items[1].size(), 1u);
}

TEST_F(Terrains, ShadingGivesVertexNormals) {
    const int t = CreateTerrain(8);
    Terrain* ter = terrain(t);
    for (int z = 0; z < 8; ++z) {
        for (int x = 0; x < 8; ++x) {
            // Each step in x raises the height by 20 / 255, so every cell slopes by s = 20 / 255 ≈
            // 0.078.
            ModifyTerrain(t, x, z, x * 20 / 255.0f);  // a slope rising along +x
        }
    }
    const float s = 20 / 255.0f;
    // The normal of the slope y = s·x is (−s, 1, 0) scaled to unit length: about (−0.078, 0.997,
    // 0).
    EXPECT_VEC_NEAR(ter->vertexNormal(3, 3), -s / std::sqrt(1 + s * s), 1 / std::sqrt(1 + s * s), 0);
    TerrainShading(t, 1);
    const TerrainDraw d = ter->writeMesh(everywhere({4, 4, 4}), Transform(), device);
    const auto* buf = MemoryBufferDevice::get(d.buffer);
    for (int i = 0; i < d.vertexCount; ++i) {
        // The mesh for the same view has the same vertices as the buffer, so vertex i gives the
        // grid point of buffer entry i.
        const TerrainVertex& v = ter->tessellate(everywhere({4, 4, 4})).vertices[i];
        const gxVertex& out = buf->vertices[i];
        EXPECT_EQ(Vector3(out.nx, out.ny, out.nz), ter->vertexNormal(v.gridX, v.gridZ));
    }
    EXPECT_VEC_NEAR(terrain(CreateTerrain(4))->vertexNormal(2, 2), 0, 1, 0);  // flat
}

// [SECTION] Collision query
TEST_F(Terrains, CollisionQueryReachesTheFinestTrianglesNearTheMovement) {
    const int t = bumpyTerrain(16, 8);
    Terrain* ter = terrain(t);
    Transform tf;
    // Moves the terrain to world x = 100..116, z = 0..16; queries are in world space.
    tf.v = {100, 0, 0};
    float leafArea = 0;
    int leaves = 0;
    // Returns false (no hit) so the query goes on and reaches every leaf it visits.
    const Terrain::TriangleTest sum = [&](const Vector3(&c)[3]) {
        ++leaves;
        leafArea += 0.5f * std::fabs((c[1].x - c[0].x) * (c[2].z - c[0].z) - (c[1].z - c[0].z) * (c[2].x - c[0].x));
        EXPECT_GT((c[1] - c[0]).cross(c[2] - c[0]).y, 0.0f) << "apex, right, left: clockwise from above";
        return false;
    };
    // A sphere sweep over the whole terrain meets every leaf triangle once: they tile the grid.
    EXPECT_FALSE(ter->collide({108, 5, -10}, {108, 5, 30}, 20, tf, sum));
    // More leaves than cells shows the query descends past the two roots; at most 512, the finest
    // triangles of a 16 × 16 grid.
    EXPECT_GT(leaves, 16 * 16);
    EXPECT_LE(leaves, 2 * 16 * 16);
    EXPECT_NEAR(leafArea, 256.0f, 1e-3f);

    // A vertical line meets only the triangles around its foot; a hit is reported.
    std::vector<Vector3> centres;
    // The foot (105.3, 7.6) is local (5.3, 7.6); returning true reports a hit.
    const bool hit = ter->collide({105.3f, 3, 7.6f}, {105.3f, -1, 7.6f}, 0, tf, [&](const Vector3(&c)[3]) {
        centres.push_back((c[0] + c[1] + c[2]) * (1.0f / 3));
        return true;
    });
    EXPECT_TRUE(hit);
    ASSERT_FALSE(centres.empty());
    EXPECT_LE(centres.size(), 4u);
    for (const Vector3& c : centres) {
        EXPECT_NEAR(c.x, 105.3f, 1.0f);
        EXPECT_NEAR(c.z, 7.6f, 1.0f);
    }
    leaves = 0;
    // World x = 0 is local x = −100, so the line passes beside the terrain and no leaf is tested.
    EXPECT_FALSE(ter->collide({0, 3, 0}, {0, -3, 0}, 0, tf, sum)) << "the line passes beside the terrain";
    EXPECT_EQ(leaves, 0);
}

TEST_F(Terrains, DegenerateLeavesAreLogged) {
    // On a flat 4 × 4 grid the query does not descend, so the two roots are the only leaves.
    const int t = CreateTerrain(4);  // flat: the two roots are the leaves
    Transform squashed;              // x squeezed below the degenerate distance
    squashed.m = Matrix3({1e-8f, 0, 0}, {0, 1, 0}, {0, 0, 1});
    int tested = 0;
    // The comma expression counts the call and then returns false, so the query goes on to the
    // second leaf.
    terrain(t)->collide({0, 1, -1}, {0, 1, 5}, 3, squashed, [&](const Vector3(&)[3]) { return ++tested, false; });
    EXPECT_EQ(tested, 2) << "tested anyway";
    // Each degenerate leaf logs the message once: two leaves, two messages.
    EXPECT_EQ(std::count(debugger.logs.begin(), debugger.logs.end(), "OUCH!"), 2);
}

// [SECTION] Loading and checks
TEST_F(Terrains, LoadTerrainReadsTheBrightestChannelTopRowLast) {
    ASSERT_TRUE(graphicsCreate());  // the start-up display, for the canvas loader
    struct GraphicsGroup {
        // Destroys the graphics even if a later assertion ends the test early.
        ~GraphicsGroup() { graphicsDestroy(); }
    } group;
    Scene::startWithoutDevice();   // opening the start-up display ended the fixture's scene
    gxDisplay* display = gxDisplayOf(*host);
    const std::string path = std::string(ZK_BINARY_DIR) + "/terrain_heights.bmp";
    const auto writePicture = [&](int w, int h, const std::string& file) {
        gxCanvas* c = display->createCanvas(w, h, CANVAS_SYSMEM_ARGB);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Red grows by 40 per column and green by 60 per row, and blue stays 10, so every
                // pixel has a different brightest channel.
                c->setPixelFast(x, y, 0xFF000000u | uint32_t(x * 40) << 16 | uint32_t(y * 60) << 8 | 10u);
            }
        }
        ASSERT_TRUE(saveCanvasBmp(c, file));
        display->freeCanvas(c);
    };
    writePicture(4, 4, path);
    const int t = LoadTerrain(path);
    EXPECT_EQ(TerrainSize(t), 4);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Pixel (2, 1) has channels 80, 60 and 10, so it gives height 80 / 255 at column 2, z
            // = 3 − 1 = 2: the picture's top row is the terrain's last z.
            EXPECT_EQ(TerrainHeight(t, column, 3 - row), std::max({column * 40, row * 60, 10}) / 255.0f)
                << column << "," << row;
        }
    }
    writePicture(4, 2, path);
    // A non-square picture fails before the size check.
    EXPECT_RUNTIME_ERROR(LoadTerrain(path), "Terrain must be square");
    writePicture(3, 3, path);
    // A square picture whose size is not a power of two is rejected like CreateTerrain.
    EXPECT_RUNTIME_ERROR(LoadTerrain(path), "Illegal terrain size");
    std::remove(path.c_str());
    // Once the file is removed, loading fails with its own message.
    EXPECT_RUNTIME_ERROR(LoadTerrain(path), "Unable to load heightmap image");
}

TEST_F(Terrains, HandlesAreChecked) {
    const int t = CreateTerrain(4);
    const int pivot = CreatePivot();
    const int mesh = CreateMesh();
    EXPECT_RUNTIME_ERROR(TerrainSize(0), "Entity does not exist");
    EXPECT_RUNTIME_ERROR(TerrainSize(pivot), "Entity is not a model");
    EXPECT_RUNTIME_ERROR(TerrainHeight(mesh, 0, 0), "Entity is not a terrain");
    // A handle that differs from t names no entity.
    EXPECT_RUNTIME_ERROR(ModifyTerrain(t ^ 0x40000, 0, 0, 1), "Entity does not exist");
    EXPECT_RUNTIME_ERROR(CreateTerrain(4, 12345), "Parent entity does not exist");
    const int child = CreateTerrain(2, pivot);
    FreeEntity(pivot);
    // Freeing the parent also freed the child terrain.
    EXPECT_RUNTIME_ERROR(TerrainDetail(child, 10), "Entity does not exist");
    Scene::end();
    // After the scene ends, both creating and loading a terrain need the 3D mode again.
    EXPECT_RUNTIME_ERROR(CreateTerrain(4), "3D Graphics mode not set");
    EXPECT_RUNTIME_ERROR(LoadTerrain("x.bmp"), "3D Graphics mode not set");
}

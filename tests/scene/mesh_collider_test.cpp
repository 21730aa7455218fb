// The mesh collision tree: box queries find exactly the triangles whose boxes meet the query while
// reaching only a few leaves, the tree follows geometry edits, and the count of examined triangles.
#include <cmath>
#include <cstring>
#include <set>
#include <utility>

#include "collide_fixture.h"
#include "scene/collision.h"
#include "scene/mesh_collider.h"

namespace {

class MeshColliderTest : public CollideFixture {
protected:
    // A grid of cells × cells quads (two triangles each) on y = 0, one unit per cell.
    static int gridMesh(int cells) {
        const int m = CreateMesh();
        const int s = CreateSurface(m);
        for (int z = 0; z < cells; ++z) {
            for (int x = 0; x < cells; ++x) {
                addQuad(s, {x + 0.5f, 0, z + 0.5f}, {0.5f, 0, 0}, {0, 0, 0.5f}, {0, 1, 0});
            }
        }
        return m;
    }
};

TEST_F(MeshColliderTest, QueryFindsExactlyTheTrianglesWhoseBoxesMeet) {
    const int m = gridMesh(32);   // 2,048 triangles
    const MeshCollider& tree = mesh(m)->mesh().collider();
    ASSERT_EQ(tree.triangles().size(), 2048u);
    const Box queries[] = {{{3.2f, -1, 7.7f}, {4.1f, 1, 8.3f}}, {{-5, -1, -5}, {0.5f, 1, 0.5f}},
                           {{10, -1, 0}, {20, 1, 32}}, {{0, 1, 0}, {32, 2, 32}}};
    for (const Box& q : queries) {
        std::set<std::pair<int, int>> found;
        const int reached = tree.query(q, [&](const ColliderTriangle& t) { found.insert({t.surface, t.triangle}); });
        std::set<std::pair<int, int>> expected;
        for (const ColliderTriangle& t : tree.triangles()) {
            Box b;
            b.update(t.a);
            b.update(t.b);
            b.update(t.c);
            if (boxesOverlap(b, q)) {
                expected.insert({t.surface, t.triangle});
            }
        }
        EXPECT_EQ(found, expected);
        EXPECT_GE(reached, static_cast<int>(found.size()));
        // Leaves hold at most 16 triangles; a small query reaches only a few of them.
        if (expected.size() <= 8) {
            EXPECT_LE(reached, 4 * MeshCollider::LEAF_TRIANGLES);
        }
    }
}

TEST_F(MeshColliderTest, PicksCountOnlyTheLeavesReached) {
    const int m = gridMesh(32);
    EntityPickMode(m, 2);
    UpdateWorld();
    EXPECT_EQ(trianglesExamined(), 0);
    EXPECT_EQ(LinePick({5.3f, 2, 5.6f}, {0, -4, 0}), m);
    EXPECT_VEC_NEAR(picked(), 5.3f, 0, 5.6f);
    const int examined = trianglesExamined();
    EXPECT_GT(examined, 0);
    EXPECT_LE(examined, 4 * MeshCollider::LEAF_TRIANGLES);
    UpdateWorld();
    EXPECT_EQ(trianglesExamined(), 0);
}

TEST_F(MeshColliderTest, TreeFollowsGeometryEdits) {
    int s = 0;
    const int m = quadMesh({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, &s);
    EXPECT_EQ(mesh(m)->mesh().collider().triangles().size(), 2u);
    AddVertex(s, 5, 0, 5);
    AddVertex(s, 6, 0, 5);
    AddVertex(s, 5, 0, 4);
    AddTriangle(s, 4, 5, 6);
    AddTriangle(s, 4, 5, 60);   // a corner outside the surface is left out
    const MeshCollider& tree = mesh(m)->mesh().collider();
    EXPECT_EQ(tree.triangles().size(), 3u);
    EXPECT_VEC_NEAR(tree.box().max, 6, 0, 5);
}

// The sweep keeps the triangles it reaches prepared under the last placement: its records must be
// those of testing each triangle placed afresh, to the bit, across repeated placements, a moved
// placement and a rebuilt tree of the same size.
TEST(MeshColliderSweepTest, PreparedTrianglesGiveTheRecordsOfFreshOnes) {
    // A bumpy grid of 12 × 12 cells (288 triangles) facing up, scaled by `lift` in y.
    const auto grid = [](float lift) {
        std::vector<ColliderTriangle> list;
        const auto h = [lift](int x, int z) { return lift * std::sin(0.9f * x) * std::cos(0.7f * z); };
        for (int z = 0; z < 12; ++z) {
            for (int x = 0; x < 12; ++x) {
                const Vector3 a(x, h(x, z), z), b(x, h(x, z + 1), z + 1), c(x + 1, h(x + 1, z + 1), z + 1),
                    d(x + 1, h(x + 1, z), z);
                list.push_back({a, b, c, 0, 2 * (z * 12 + x)});
                list.push_back({a, c, d, 0, 2 * (z * 12 + x) + 1});
            }
        }
        return list;
    };
    // The sweep as it is without prepared triangles: the same query, each corner placed per test.
    const auto fresh = [](const MeshCollider& tree, const Line& line, float radius, const Transform& tform,
                          CollisionRecord& rec) {
        Box segment;
        segment.update(line.o);
        segment.update(line.o + line.d);
        segment = Box(segment.min - Vector3(radius, radius, radius), segment.max + Vector3(radius, radius, radius));
        const Transform inv = tform.inverse();
        Box local;
        for (int n = 0; n < 8; ++n) {
            local.update(inv * segment.corner(n));
        }
        const ColliderTriangle* hit = nullptr;
        tree.query(local, [&](const ColliderTriangle& t) {
            if (sweepTriangle(line, radius, tform * t.a, tform * t.b, tform * t.c, rec)) {
                hit = &t;
            }
        });
        return hit;
    };
    const Transform still({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {});
    const Transform moved({{0.8f, 0, -0.6f}, {0, 1.5f, 0}, {0.6f, 0, 0.8f}}, {2.5f, -1, 0.25f});
    struct Step {
        const Transform* tform;
        float lift;   // the tree is rebuilt when this changes
    };
    const Step steps[] = {{&still, 0.4f}, {&still, 0.4f}, {&moved, 0.4f}, {&still, 0.4f}, {&still, 0.9f}};
    MeshCollider tree;
    float built = -1;
    int hits = 0;
    for (const Step& step : steps) {
        if (step.lift != built) {
            tree.build(grid(step.lift));
            built = step.lift;
        }
        for (int k = 0; k < 60; ++k) {
            const float f = static_cast<float>(k);
            const Line line({1 + std::fmod(f * 1.7f, 10.0f), 0.9f + 0.02f * f, 1 + std::fmod(f * 2.3f, 10.0f)},
                            {0.3f * std::cos(f), -2.5f - 0.01f * f, 0.3f * std::sin(f)});
            const float radius = k % 5 == 0 ? 0.0f : 0.1f * static_cast<float>(k % 7);
            CollisionRecord got, want;
            const ColliderTriangle* a = tree.sweep(line, radius, *step.tform, got);
            const ColliderTriangle* b = fresh(tree, line, radius, *step.tform, want);
            ASSERT_EQ(a, b) << k;
            EXPECT_EQ(std::memcmp(&got.time, &want.time, sizeof got.time), 0) << k;
            EXPECT_EQ(std::memcmp(&got.normal, &want.normal, sizeof got.normal), 0) << k;
            hits += a != nullptr;
        }
    }
    // The table reaches the grid: most sweeps touch it, under each placement.
    EXPECT_GT(hits, 200) << hits;
}

}  // namespace
